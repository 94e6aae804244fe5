# kelvaro_add_version_record(<target> <record-source>)
#
# Gives an executable a version record: the record source (a JSON file in the
# form version/VersionRecordSource.h describes, e.g. resources/version-record.json)
# becomes a generated source that places the record's bytes in the ELF section
# ".kelvaro_version", where GetFileVersion and TVersionInfo read it back by path.
# A relative source path is taken from the calling folder.
#
# The section must survive linking: a build with --gc-sections needs a KEEP() for it.
function(kelvaro_add_version_record target source)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        OUTPUT_VARIABLE record_source)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_record.cpp)
    add_custom_command(
        OUTPUT ${generated}
        COMMAND kelvaro-version-record cpp ${record_source} ${generated}
        DEPENDS kelvaro-version-record ${record_source}
        COMMENT "Version record of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${generated})
    set_source_files_properties(${generated} PROPERTIES SKIP_AUTOGEN ON)
endfunction()
