# kelvaro_add_pictures(<target> <file.qrc>)
#
# Compiles the SVG pictures a resource file lists into <target>, in the form the platform's Qt
# draws (ui/pictures/Pictures.h): where Qt has its SVG module, the resource file as it is; where
# it has not (Windows), PNG renderings of each picture at 1x and 2x, made at build time by the
# build machine's kelvaro-render-pictures, under the same prefix and names with ".png" and
# "@2x.png" in place of ".svg". Either way the resource's name is the file's base name, as
# Q_INIT_RESOURCE() takes it.
#
# kelvaro_add_program_icon(<target> <picture.svg>)
#
# Gives a Windows program its icon: the picture rendered at the sizes Windows shows, in one .ico
# file (the target's property KELVARO_PROGRAM_ICON names it), which the target's version record
# puts into its resource script beside VERSIONINFO.
include_guard(GLOBAL)

function(kelvaro_add_pictures target qrc)
    cmake_path(ABSOLUTE_PATH qrc BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    if(TARGET Qt6::Svg)
        target_sources(${target} PRIVATE ${qrc})
        return()
    endif()

    cmake_path(GET qrc STEM name)
    cmake_path(GET qrc PARENT_PATH qrc_dir)
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/pictures/${name})
    file(READ ${qrc} text)
    string(REGEX MATCH "prefix=\"([^\"]*)\"" ignored "${text}")
    set(prefix ${CMAKE_MATCH_1})
    string(REGEX MATCHALL "<file[^>]*>[^<]+</file>" entries "${text}")

    set(svgs "")
    set(pngs "")
    set(files "")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "<file[^>]*>([^<]+)</file>" "\\1" path "${entry}")
        string(REGEX MATCH "alias=\"([^\"]*)\"" has_alias "${entry}")
        if(has_alias)
            set(alias ${CMAKE_MATCH_1})
        else()
            set(alias ${path})
        endif()
        cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${qrc_dir} NORMALIZE)
        cmake_path(GET path STEM stem)
        string(REGEX REPLACE "\\.svg$" "" alias_base "${alias}")
        list(APPEND svgs ${path})
        list(APPEND pngs ${out_dir}/${stem}.png ${out_dir}/${stem}@2x.png)
        string(APPEND files "        <file alias=\"${alias_base}.png\">${stem}.png</file>\n"
                            "        <file alias=\"${alias_base}@2x.png\">${stem}@2x.png</file>\n")
    endforeach()

    set(png_qrc ${out_dir}/${name}.qrc)
    file(CONFIGURE OUTPUT ${png_qrc} CONTENT
"<!DOCTYPE RCC>
<RCC version=\"1.0\">
    <qresource prefix=\"@prefix@\">
@files@    </qresource>
</RCC>
" @ONLY)
    add_custom_command(
        OUTPUT ${pngs}
        COMMAND ${KELVARO_HOST_RENDER_PICTURES} png ${out_dir} ${svgs}
        DEPENDS ${svgs} kelvaro_host_tools ${KELVARO_HOST_RENDER_PICTURES}
        COMMENT "Pictures of ${name} as PNG"
        VERBATIM)
    set(cpp ${out_dir}/qrc_${name}.cpp)
    add_custom_command(
        OUTPUT ${cpp}
        COMMAND Qt6::rcc ${KELVARO_RCC_OPTIONS} --name ${name} --output ${cpp} ${png_qrc}
        DEPENDS ${png_qrc} ${pngs}
        COMMENT "Resource ${name}"
        VERBATIM)
    set_source_files_properties(${cpp} PROPERTIES SKIP_AUTOGEN ON)
    set_source_files_properties(${png_qrc} PROPERTIES SKIP_AUTORCC ON)
    target_sources(${target} PRIVATE ${cpp})
endfunction()

function(kelvaro_add_program_icon target svg)
    cmake_path(ABSOLUTE_PATH svg BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set(ico ${CMAKE_CURRENT_BINARY_DIR}/${target}.ico)
    add_custom_command(
        OUTPUT ${ico}
        COMMAND ${KELVARO_HOST_RENDER_PICTURES} ico ${ico} ${svg} 16 20 24 32 40 48 64 256
        DEPENDS ${svg} kelvaro_host_tools ${KELVARO_HOST_RENDER_PICTURES}
        COMMENT "Icon of ${target}"
        VERBATIM)
    # The target's version record puts it into its resource script (kelvaro_add_version_record);
    # the installer takes the same icon.
    set_target_properties(${target} PROPERTIES KELVARO_PROGRAM_ICON ${ico})
endfunction()
