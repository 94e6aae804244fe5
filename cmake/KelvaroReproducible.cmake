# Two builds of one commit, in folders of any name and depth, make the same bytes:
# - the compilers write no path of the source or build folder (__FILE__, debug information):
#   both become relative; the build folder is named last, so that it wins inside the source one;
# - resources carry no file times: rcc's format 1 stores none (the later formats store each
#   file's modification time, which a checkout or a render at build time sets);
# - Windows programs: the linker writes no time stamp; the release's programs get theirs,
#   SOURCE_DATE_EPOCH, and their checksum when they are packed (scripts/release/pe-tool).
include_guard(GLOBAL)

add_compile_options(
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")

# ccache (CCACHE_BASEDIR, as the scripts set it) hands the compiler paths relative to the build
# folder ("../src/..."), a build without it absolute ones, which the maps above make "src/...":
# this one makes the relative ones the same, so that a build with the cache and one without make
# the same debug information in the Linux programs, over which their build id is computed (the
# Windows programs are built without debug information). The presets' build folders lie right
# inside the source folder.
if(NOT WIN32)
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=../=>")
endif()

set(KELVARO_RCC_OPTIONS --format-version 1)
set(CMAKE_AUTORCC_OPTIONS ${KELVARO_RCC_OPTIONS})

if(WIN32)
    add_link_options(LINKER:--no-insert-timestamp)
endif()
