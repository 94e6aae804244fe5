# Sanitizer and fuzzing builds.
#
#   KELVARO_SANITIZE  sanitizers for every target of the build, as -fsanitize= takes them:
#                     "address,undefined" (the asan preset) or "thread" (the tsan preset).
#                     Undefined behaviour stops the program at its first report.
#   KELVARO_FUZZ      the libFuzzer targets of tests/fuzz (clang only). Everything is built
#                     with coverage for the fuzzer; combine with KELVARO_SANITIZE.
#
# Builds of either kind keep their own build folder (see CMakePresets.json).

set(KELVARO_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined or thread")
option(KELVARO_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(KELVARO_SANITIZE)
    add_compile_options(-fsanitize=${KELVARO_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${KELVARO_SANITIZE})
    if(KELVARO_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
    if(KELVARO_SANITIZE MATCHES "thread")
        # ThreadSanitizer does not model memory fences (GCC warns at each one, -Wtsan); Boost.Asio
        # puts them only around the handlers it calls, on the thread that runs its loop, where its
        # scheduler's lock orders what crosses threads. Without them the build holds what is checked.
        add_compile_definitions(BOOST_ASIO_DISABLE_FENCED_BLOCK)
    endif()
endif()

set(KELVARO_FUZZ_ENABLED OFF)
if(KELVARO_FUZZ)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # The libraries under test report coverage; only the fuzz targets link the fuzzer's main.
        add_compile_options(-fsanitize=fuzzer-no-link)
        set(KELVARO_FUZZ_ENABLED ON)
    else()
        message(WARNING "KELVARO_FUZZ needs clang (CXX=clang++-14); the fuzz targets are left out, "
                        "their corpus replays are built")
    endif()
endif()

# The sanitizer run-time options the tests run with (scripts/test sets the same).
set(KELVARO_SANITIZER_TEST_ENVIRONMENT "")
if(KELVARO_SANITIZE MATCHES "address")
    list(APPEND KELVARO_SANITIZER_TEST_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0")
endif()
if(KELVARO_SANITIZE MATCHES "undefined")
    list(APPEND KELVARO_SANITIZER_TEST_ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
if(KELVARO_SANITIZE MATCHES "thread")
    list(APPEND KELVARO_SANITIZER_TEST_ENVIRONMENT
        "TSAN_OPTIONS=halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/tsan.supp")
endif()
