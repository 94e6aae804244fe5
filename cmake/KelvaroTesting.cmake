# kelvaro_add_gtest(NAME <name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>]
#                   [TIMEOUT <seconds>] [LINUX_ONLY <reason>]
#                   [NOT_ON_WINDOWS <cases...>] [SHELL_HAND_OVERS])
#
# LINUX_ONLY leaves the program out of other platforms' builds (its reason is kept in the global
# property KELVARO_LINUX_ONLY_TESTS); NOT_ON_WINDOWS names cases (gtest patterns) a Windows run
# leaves out, each with its reason in a comment beside it. SHELL_HAND_OVERS: the program has the
# shell start others; on Windows its output goes through a file, so that ctest does not wait for
# what the shell started (tests/support/run-with-output-file.sh).
#
# One GoogleTest executable whose cases ctest discovers one by one (on Windows, one ctest test
# per executable, run under Wine). The shared
# main (tests/support) creates a QApplication on the offscreen platform, so
# widget tests need no display.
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

function(kelvaro_add_gtest)
    cmake_parse_arguments(ARG "SHELL_HAND_OVERS" "NAME;TIMEOUT;LINUX_ONLY"
        "SOURCES;LIBS;LABELS;NOT_ON_WINDOWS"
        ${ARGN})
    # A program that tests Linux's own backends or needs Linux's fixtures says so, and why; the
    # Windows build leaves it out.
    if(ARG_LINUX_ONLY AND NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        set_property(GLOBAL APPEND PROPERTY KELVARO_LINUX_ONLY_TESTS "${ARG_NAME}: ${ARG_LINUX_ONLY}")
        return()
    endif()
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
        set(command ${ARG_NAME} ${filter})
        if(ARG_SHELL_HAND_OVERS)
            set(command bash ${PROJECT_SOURCE_DIR}/tests/support/run-with-output-file.sh
                ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${ARG_NAME}> ${filter})
        endif()
        add_test(NAME ${ARG_NAME} COMMAND ${command})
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
    add_test(NAME ${ARG_NAME}
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/run-under-xvfb.sh
            ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${ARG_NAME}> -platform windows)
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${labels}" TIMEOUT 300 RUN_SERIAL TRUE)
endfunction()
