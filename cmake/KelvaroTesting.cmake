# kelvaro_add_gtest(NAME <name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>]
#                   [TIMEOUT <seconds>] [LINUX_ONLY <source-or-cases> <reason>...]
#                   [NOT_ON_WINDOWS <cases...>])
#
# LINUX_ONLY names, in pairs, what of the program only Linux builds and runs, and why: a source
# file (a name ending in .cpp), which other platforms do not compile, or cases (a gtest pattern
# such as Suite.* or Suite.Case), which other platforms leave out of their run. NOT_ON_WINDOWS
# names cases a Windows run leaves out, each with its reason in a comment beside it. Both are
# kept in the global property KELVARO_LINUX_ONLY_TESTS, which the configure step prints.
#
# One GoogleTest executable whose cases ctest discovers one by one. On Windows it is one ctest
# test per executable, run under Wine through tests/support/gtest-verdict.py, which reads the
# run's JSON report: it fails when any case failed and counts as skipped (SKIP_RETURN_CODE) only
# when every case it ran skipped. The shared main (tests/support) creates a QApplication on the
# offscreen platform, so widget tests need no display.
#
# Every case carries the label of its folder (tests/unit: "unit", tests/gui: "gui")
# besides the LABELS given. Executables under tests/unit and tests/gui are also
# prerequisites of the target kelvaro_unit_and_gui_tests, which the sanitizer run
# of scripts/test builds instead of everything.

include_guard(GLOBAL)

add_custom_target(kelvaro_unit_and_gui_tests)
# The executables labelled "threads": the tests of code that runs on worker threads, which
# scripts/tsan builds and runs under ThreadSanitizer.
add_custom_target(kelvaro_threaded_tests)

# The label of the tests/<kind>/... folder a test is defined in, or "".
function(kelvaro_folder_label out)
    set(label "")
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE inside)
    if(inside)
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
        string(REGEX MATCH "^[^/]+" kind "${relative}")
        if(kind STREQUAL "unit" OR kind STREQUAL "gui" OR kind STREQUAL "e2e"
           OR kind STREQUAL "fuzz")
            set(label ${kind})
        endif()
    endif()
    set(${out} "${label}" PARENT_SCOPE)
endfunction()

# Registers an executable under tests/unit or tests/gui with kelvaro_unit_and_gui_tests.
function(kelvaro_add_to_unit_and_gui_tests target)
    add_dependencies(kelvaro_unit_and_gui_tests ${target})
endfunction()

# The exit status by which a test's wrapper says that everything it ran was skipped.
set(KELVARO_SKIP_RETURN_CODE 77)

# The command that runs a GoogleTest program under Wine, all its cases in one run, and decides
# from its JSON report (tests/support/gtest-verdict.py): ctest's test <name> runs <command...>.
function(kelvaro_add_windows_gtest_run name)
    cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
    set(options --report ${CMAKE_CURRENT_BINARY_DIR}/${name}.json
        --skips ${CMAKE_BINARY_DIR}/test-skips/${name}.txt)
    add_test(NAME ${name}
        COMMAND python3 ${PROJECT_SOURCE_DIR}/tests/support/gtest-verdict.py ${options} --
            ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${KELVARO_SKIP_RETURN_CODE})
endfunction()

function(kelvaro_add_gtest)
    cmake_parse_arguments(ARG "" "NAME;TIMEOUT"
        "SOURCES;LIBS;LABELS;NOT_ON_WINDOWS;LINUX_ONLY"
        ${ARGN})
    # What of the program only Linux has: its own sources, and cases a Windows run leaves out.
    set(linux_only_sources "")
    set(linux_only_cases "")
    list(LENGTH ARG_LINUX_ONLY count)
    math(EXPR odd "${count} % 2")
    if(odd)
        message(FATAL_ERROR "${ARG_NAME}: LINUX_ONLY takes pairs of a source or cases and a reason")
    endif()
    while(ARG_LINUX_ONLY)
        list(POP_FRONT ARG_LINUX_ONLY what why)
        if(what MATCHES "\\.cpp$")
            list(APPEND linux_only_sources ${what})
        else()
            list(APPEND linux_only_cases ${what})
        endif()
        set_property(GLOBAL APPEND PROPERTY KELVARO_LINUX_ONLY_TESTS "${ARG_NAME} ${what}: ${why}")
    endwhile()
    foreach(case IN LISTS ARG_NOT_ON_WINDOWS)
        file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
        set_property(GLOBAL APPEND PROPERTY KELVARO_LINUX_ONLY_TESTS
            "${ARG_NAME} ${case}: see its comment in ${where}")
    endforeach()
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        list(APPEND ARG_SOURCES ${linux_only_sources})
    endif()
    list(APPEND ARG_NOT_ON_WINDOWS ${linux_only_cases})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE kelvaro_test_main ${ARG_LIBS})
    kelvaro_warnings(${ARG_NAME})

    kelvaro_folder_label(folder_label)
    set(labels ${folder_label} ${ARG_LABELS})
    list(REMOVE_DUPLICATES labels)
    if(folder_label STREQUAL "unit" OR folder_label STREQUAL "gui")
        kelvaro_add_to_unit_and_gui_tests(${ARG_NAME})
    endif()
    if("threads" IN_LIST labels)
        add_dependencies(kelvaro_threaded_tests ${ARG_NAME})
    endif()

    set(environment "QT_QPA_PLATFORM=offscreen" "KELVARO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        ${KELVARO_SANITIZER_TEST_ENVIRONMENT})
    # What kelvaro_add_installation_language_runs runs again.
    set_target_properties(${ARG_NAME} PROPERTIES KELVARO_TEST_ENVIRONMENT "${environment}"
        KELVARO_TEST_LABELS "${labels}" KELVARO_WINDOWS_EXCLUDED "${ARG_NOT_ON_WINDOWS}")
    if(WIN32)
        # Under Wine each start of a program costs far more than on Linux: one ctest test per
        # program, which runs all its cases (through CMAKE_CROSSCOMPILING_EMULATOR). The static
        # program carries the offscreen platform it runs on.
        qt_import_plugins(${ARG_NAME} INCLUDE Qt6::QOffscreenIntegrationPlugin)
        set(filter "")
        if(ARG_NOT_ON_WINDOWS)
            list(JOIN ARG_NOT_ON_WINDOWS ":" excluded)
            set(filter "--gtest_filter=-${excluded}")
        endif()
        # The slowest program takes about 75 s under Wine on two busy cores; a hang costs no
        # more than four times that.
        kelvaro_add_windows_gtest_run(${ARG_NAME}
            COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${ARG_NAME}> ${filter})
        set_tests_properties(${ARG_NAME} PROPERTIES
            LABELS "${labels}" ENVIRONMENT "${environment}" TIMEOUT 300)
        return()
    endif()
    gtest_discover_tests(${ARG_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_LIST ${ARG_NAME}_TESTS
        PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    # List-valued properties do not survive the discovery script's argument passing
    # (every ";" splits them), so they are set on the discovered cases afterwards, by a
    # file ctest reads after the discovery's own.
    set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_properties.cmake)
    file(CONFIGURE OUTPUT ${properties_file} CONTENT [=[
if(@ARG_NAME@_TESTS)
  set_tests_properties(${@ARG_NAME@_TESTS} PROPERTIES
    LABELS [==[@labels@]==]
    ENVIRONMENT [==[@environment@]==])
endif()
]=] @ONLY)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

# kelvaro_add_installation_language_runs(<test program>)
#
# Runs all the cases of a program made by kelvaro_add_gtest once more for each installation
# language whose interface is English ("english", "german" and the empty one), as one ctest test
# each (<program>.installation_language_<language>): tests/support/InstallationLanguage.cpp
# installs the interface's language by that setting first, as the program does before it builds
# its window, and the English texts the cases expect must still be there word for word.
function(kelvaro_add_installation_language_runs target)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/InstallationLanguage.cpp)
    target_link_libraries(${target} PRIVATE kelvaro_settings)
    get_target_property(environment ${target} KELVARO_TEST_ENVIRONMENT)
    get_target_property(labels ${target} KELVARO_TEST_LABELS)
    get_target_property(excluded ${target} KELVARO_WINDOWS_EXCLUDED)
    set(filter "")
    if(WIN32 AND excluded)
        list(JOIN excluded ":" excluded)
        set(filter "--gtest_filter=-${excluded}")
    endif()
    foreach(language english german "")
        set(name "${language}")
        if(name STREQUAL "")
            set(name "empty")
        endif()
        add_test(NAME ${target}.installation_language_${name} COMMAND ${target} ${filter})
        set_tests_properties(${target}.installation_language_${name} PROPERTIES
            ENVIRONMENT "${environment};KELVARO_TEST_INSTALL_LANGUAGE=[${language}]"
            LABELS "${labels};languages" TIMEOUT 300)
    endforeach()
endfunction()

# kelvaro_add_windows_window_test(NAME <name> SOURCES <files...> [LIBS <targets...>]
#                                 LABELS <labels...>)
#
# A Windows test program that makes real windows: it runs on Qt's windows platform under Wine on
# a private X server, all its cases in one ctest test, one such test at a time (the foreground is
# the Wine server's, shared by every program it runs).
function(kelvaro_add_windows_window_test)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE kelvaro_test_main ${ARG_LIBS})
    qt_import_plugins(${ARG_NAME} INCLUDE Qt6::QWindowsIntegrationPlugin)
    kelvaro_warnings(${ARG_NAME})
    kelvaro_add_to_unit_and_gui_tests(${ARG_NAME})
    string(JOIN ";" labels ${ARG_LABELS})
    kelvaro_add_windows_gtest_run(${ARG_NAME}
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/run-under-xvfb.sh
            ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${ARG_NAME}> -platform windows)
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${labels}" TIMEOUT 300 RUN_SERIAL TRUE)
endfunction()

# Prints what of the tests only Linux builds and runs, and why (on other platforms' configure).
function(kelvaro_print_linux_only_tests)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        return()
    endif()
    get_property(entries GLOBAL PROPERTY KELVARO_LINUX_ONLY_TESTS)
    message(STATUS "Tests that stay Linux's:")
    foreach(entry IN LISTS entries)
        message(STATUS "  ${entry}")
    endforeach()
endfunction()
