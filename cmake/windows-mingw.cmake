# Cross build for 64-bit Windows with MinGW-w64 (the "windows" preset): the compilers, and static
# Qt and googletest for MinGW from the toolchain folder scripts/windows-toolchain makes. The
# folder is KELVARO_WINDOWS_TOOLCHAIN_DIR (a cache or environment variable); without one, the
# script is run here and says what it does (it reuses its cache, or unpacks or builds one).
include(${CMAKE_CURRENT_LIST_DIR}/windows-mingw-compilers.cmake)

if(NOT KELVARO_WINDOWS_TOOLCHAIN_DIR AND DEFINED ENV{KELVARO_WINDOWS_TOOLCHAIN_DIR})
    set(KELVARO_WINDOWS_TOOLCHAIN_DIR "$ENV{KELVARO_WINDOWS_TOOLCHAIN_DIR}")
endif()
if(NOT KELVARO_WINDOWS_TOOLCHAIN_DIR)
    execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-toolchain
        OUTPUT_VARIABLE toolchain_output OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE toolchain_result)
    if(NOT toolchain_result EQUAL 0)
        message(FATAL_ERROR "scripts/windows-toolchain failed (${toolchain_result})")
    endif()
    string(REGEX REPLACE ".*\n" "" toolchain_output "${toolchain_output}")
    set(KELVARO_WINDOWS_TOOLCHAIN_DIR "${toolchain_output}" CACHE PATH
        "Static Qt and googletest for MinGW (made by scripts/windows-toolchain)")
endif()
# try_compile() reads this file again in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVARO_WINDOWS_TOOLCHAIN_DIR)

list(APPEND CMAKE_FIND_ROOT_PATH
    ${KELVARO_WINDOWS_TOOLCHAIN_DIR}/qt ${KELVARO_WINDOWS_TOOLCHAIN_DIR}/googletest)
list(APPEND CMAKE_PREFIX_PATH
    ${KELVARO_WINDOWS_TOOLCHAIN_DIR}/qt ${KELVARO_WINDOWS_TOOLCHAIN_DIR}/googletest)
# moc, rcc and uic are the host's (the same Qt version).
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
