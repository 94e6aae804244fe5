# What the Windows build (MinGW-w64, the "windows" preset) adds to the common setup.

# Every program is one static executable that imports only Windows' own DLLs: no MinGW runtime
# and no Qt DLL beside it.
add_link_options(-static)

# Boost.Asio and Beast are header-only; the cross compiler takes them from the build machine's
# Boost through a folder holding nothing but a link to it, because /usr/include itself would
# put glibc's headers before MinGW's.
find_path(KELVARO_HOST_BOOST_INCLUDE_DIR boost/version.hpp
    PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KELVARO_HOST_BOOST_INCLUDE_DIR)
    message(FATAL_ERROR "Boost's headers are missing (libboost-dev): run scripts/install-deps")
endif()
set(KELVARO_BOOST_LINK_DIR ${CMAKE_BINARY_DIR}/boost-include)
file(MAKE_DIRECTORY ${KELVARO_BOOST_LINK_DIR})
file(CREATE_LINK ${KELVARO_HOST_BOOST_INCLUDE_DIR}/boost ${KELVARO_BOOST_LINK_DIR}/boost SYMBOLIC)
add_library(Boost::headers INTERFACE IMPORTED)
set_target_properties(Boost::headers PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${KELVARO_BOOST_LINK_DIR}
    # Asio's sockets: Winsock and its extensions.
    INTERFACE_LINK_LIBRARIES "ws2_32;mswsock"
    INTERFACE_COMPILE_DEFINITIONS "_WIN32_WINNT=0x0A00")

# Static Qt links its plugins into the programs that import them: the Windows platform into the
# program, the offscreen platform into the test programs (kelvaro_add_gtest).
function(kelvaro_windows_program target)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    qt_import_plugins(${target} INCLUDE Qt6::QWindowsIntegrationPlugin)
endfunction()

# What a program declares to Windows (resources/kelvaro.manifest: the common controls 6, long
# paths, Windows 10 and 11, per-monitor V2 awareness, asInvoker), in the resource script of its
# version record (kelvaro_add_version_record), beside VERSIONINFO.
# The windows platform of Qt is told, through the qt.conf built into the program, to leave the
# awareness the manifest set (asked for it again, Windows refuses and Qt warns).
function(kelvaro_add_program_manifest target)
    set_target_properties(${target} PROPERTIES
        KELVARO_PROGRAM_MANIFEST ${PROJECT_SOURCE_DIR}/resources/kelvaro.manifest)
    qt_add_resources(${target} "${target}_qt_conf" PREFIX /qt/etc
        BASE ${PROJECT_SOURCE_DIR}/resources FILES ${PROJECT_SOURCE_DIR}/resources/qt.conf)
endfunction()

# Resource scripts (the program's icon), compiled by windres.
enable_language(RC)
