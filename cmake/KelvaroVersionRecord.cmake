# kelvaro_add_version_record(<target> <record-source>)
#
# Gives an executable a version record. The record source (a JSON file in the form
# version/VersionRecordSource.h describes, e.g. resources/version-record.json) becomes a
# generated build input, by platform:
#   Windows: a resource script with the VERSIONINFO statement, compiled into the program's
#            version resource, which the system's version functions read back; the program's
#            icon (kelvaro_add_program_icon) and application manifest
#            (kelvaro_add_program_manifest) go into the same script;
#   others:  a source that places the record's bytes in the ELF section ".kelvaro_version",
#            where the posix backend of version/ reads it back by path.
# A relative source path is taken from the calling folder.
#
# The section must survive linking: a build with --gc-sections needs a KEEP() for it.
function(kelvaro_add_version_record target source)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        OUTPUT_VARIABLE record_source)
    if(WIN32)
        set(kind rc)
        set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_record.rc)
        # The icon, when the target has one, whichever of the two functions came first.
        set(icon "$<TARGET_PROPERTY:${target},KELVARO_PROGRAM_ICON>")
        set(icon_argument "$<$<BOOL:${icon}>:${icon}>")
        set(manifest "$<TARGET_PROPERTY:${target},KELVARO_PROGRAM_MANIFEST>")
        set(manifest_argument "$<$<BOOL:${manifest}>:${manifest}>")
    else()
        set(kind cpp)
        set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_record.cpp)
    endif()
    # A cross build runs the build machine's generator (KelvaroHostTools.cmake).
    if(CMAKE_CROSSCOMPILING)
        set(generator ${KELVARO_HOST_VERSION_RECORD})
        set(generator_depends kelvaro_host_tools ${KELVARO_HOST_VERSION_RECORD})
    else()
        set(generator kelvaro-version-record)
        set(generator_depends kelvaro-version-record)
    endif()
    add_custom_command(
        OUTPUT ${generated}
        COMMAND ${generator} ${kind} ${record_source} ${generated} ${icon_argument}
            ${manifest_argument}
        DEPENDS ${generator_depends} ${record_source} ${icon_argument} ${manifest_argument}
        COMMENT "Version record of ${target}"
        VERBATIM COMMAND_EXPAND_LISTS)
    target_sources(${target} PRIVATE ${generated})
    set_source_files_properties(${generated} PROPERTIES SKIP_AUTOGEN ON)
endfunction()
