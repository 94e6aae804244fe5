# The tools a cross build runs while it builds (the version-record generator, the pictures'
# renderer) are built for the build machine, in a build of this project of their own
# (host-tools/ in the build folder), never for the target: nothing of the target runs during the
# build.
#
#   KELVARO_HOST_VERSION_RECORD   the host's kelvaro-version-record
#   KELVARO_HOST_RENDER_PICTURES  the host's kelvaro-render-pictures
#   kelvaro_host_tools            the target that builds them
include(ExternalProject)

set(KELVARO_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
set(KELVARO_HOST_VERSION_RECORD ${KELVARO_HOST_TOOLS_DIR}/bin/kelvaro-version-record)
set(KELVARO_HOST_RENDER_PICTURES ${KELVARO_HOST_TOOLS_DIR}/bin/kelvaro-render-pictures)

ExternalProject_Add(kelvaro_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${KELVARO_HOST_TOOLS_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DKELVARO_BUILD_TESTS=OFF -DKELVARO_BUILD_BENCH=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
        --target kelvaro-version-record kelvaro-render-pictures
    INSTALL_COMMAND ""
    # Its own build decides what is out of date.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${KELVARO_HOST_VERSION_RECORD} ${KELVARO_HOST_RENDER_PICTURES})
