# The Windows installer, made by NSIS (Debian's nsis): the target kelvaro-installer writes
#
#   <build>/kelvaro-<file version>-setup.exe
#
# from installer/kelvaro.nsi, the programs kelvaro.exe, kelvaro-unlock.exe and kelvaro-scan.exe,
# the text files the program reads (KelvaroTextFiles.cmake) and the program's icon (the .ico file
# named by kelvaro's property KELVARO_PROGRAM_ICON). The version,
# product name, company and copyright come from the version record, as the programs' own do; the
# support mail address from KELVARO_SUPPORT_MAIL_ADDRESS; the running program's mutex from the
# header that defines it for the program. Not part of "all": scripts/package windows builds it.
#
# scripts/release/make-windows-setup makes it: the programs go in stripped, time-stamped and
# checksummed for rebuilding bit for bit, and signed when a certificate is given, from
# <build>/installer/programs/, which then holds the programs and the uninstaller as the setup
# program installs them (the global property KELVARO_WINDOWS_INSTALLER_PROGRAMS_DIR names it).
# The global property KELVARO_WINDOWS_SETUP_COMMAND holds that command less its --stage and
# --out, for the release's tests to make setup programs of their own.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/KelvaroTextFiles.cmake)

find_program(KELVARO_MAKENSIS makensis NO_CMAKE_FIND_ROOT_PATH)
find_program(KELVARO_IMAGEMAGICK_CONVERT convert NO_CMAKE_FIND_ROOT_PATH)

set(KELVARO_INSTALLER_SOURCES
    ${PROJECT_SOURCE_DIR}/installer/kelvaro.nsi
    ${PROJECT_SOURCE_DIR}/installer/english.nsh
    ${PROJECT_SOURCE_DIR}/installer/danish.nsh)
set(KELVARO_INSTALLER_RECORD ${PROJECT_SOURCE_DIR}/resources/version-record.json)
set(KELVARO_INSTALLER_MUTEX_HEADER ${PROJECT_SOURCE_DIR}/src/platform/win32/InstanceMutexName.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${KELVARO_INSTALLER_RECORD} ${KELVARO_INSTALLER_MUTEX_HEADER})

# A text as an NSIS string's contents: "$" and '"' escaped.
function(kelvaro_nsis_string out text)
    string(REPLACE "$" "$$" text "${text}")
    string(REPLACE "\"" "$\\\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(kelvaro_add_windows_installer)
    file(READ ${KELVARO_INSTALLER_RECORD} record)
    string(JSON file_version GET "${record}" fileVersion)
    string(JSON product_version GET "${record}" productVersion)
    string(JSON table MEMBER "${record}" stringTables 0)
    set(defines "")
    foreach(pair "PRODUCT_NAME;ProductName" "COMPANY;CompanyName" "COPYRIGHT;LegalCopyright")
        list(GET pair 0 name)
        list(GET pair 1 key)
        string(JSON value GET "${record}" stringTables ${table} ${key})
        kelvaro_nsis_string(value "${value}")
        string(APPEND defines "!define KELVARO_${name} \"${value}\"\n")
    endforeach()

    file(STRINGS ${KELVARO_INSTALLER_MUTEX_HEADER} line REGEX "kInstanceMutexPrefix\\[\\] = L\"")
    if(NOT line MATCHES "L\"([^\"]+)\"")
        message(FATAL_ERROR "No mutex prefix in ${KELVARO_INSTALLER_MUTEX_HEADER}")
    endif()
    string(REPLACE "\\\\" "\\" mutex_prefix "${CMAKE_MATCH_1}")
    kelvaro_nsis_string(mail "${KELVARO_SUPPORT_MAIL_ADDRESS}")

    set(patterns "")
    set(globs "")
    foreach(pattern IN LISTS KELVARO_TEXT_FILE_PATTERNS)
        string(APPEND patterns "    !insertmacro \${MACRO} \"${pattern}\"\n")
        list(APPEND globs ${PROJECT_SOURCE_DIR}/resources/${pattern})
    endforeach()
    # Reconfigures when a text is added or removed, so the installer is made again.
    file(GLOB texts CONFIGURE_DEPENDS ${globs})

    set(setup ${CMAKE_BINARY_DIR}/kelvaro-${file_version}-setup.exe)
    set(config ${CMAKE_BINARY_DIR}/installer/kelvaro-installer-config.nsh)
    get_target_property(icon kelvaro KELVARO_PROGRAM_ICON)

    # The finish page's picture looks like the program's welcome page: its band picture at the
    # top of a navy band, rendered by the build machine (a 24-bit BMP of the page's size).
    set(bitmap "")
    set(bitmap_define "")
    if(KELVARO_HOST_RENDER_PICTURES AND KELVARO_IMAGEMAGICK_CONVERT)
        set(band ${PROJECT_SOURCE_DIR}/resources/welcome-band.svg)
        set(band_dir ${CMAKE_BINARY_DIR}/installer/band)
        set(bitmap ${CMAKE_BINARY_DIR}/installer/finish-band.bmp)
        add_custom_command(
            OUTPUT ${bitmap}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${band_dir}
            COMMAND ${KELVARO_HOST_RENDER_PICTURES} png ${band_dir} ${band}
            COMMAND ${KELVARO_IMAGEMAGICK_CONVERT} ${band_dir}/welcome-band@2x.png
                -resize 164x164 ${band_dir}/welcome-band-164.png
            COMMAND ${KELVARO_IMAGEMAGICK_CONVERT} -size 164x314 xc:navy
                ${band_dir}/welcome-band-164.png -geometry +0+0 -composite BMP3:${bitmap}
            DEPENDS ${band} kelvaro_host_tools ${KELVARO_HOST_RENDER_PICTURES}
            COMMENT "The installer's finish page picture"
            VERBATIM)
        set(bitmap_define "!define KELVARO_FINISH_BITMAP \"${bitmap}\"\n")
    endif()
    file(GENERATE OUTPUT ${config} CONTENT "; Made by cmake/KelvaroWindowsInstaller.cmake.
!define KELVARO_FILE_VERSION \"${file_version}\"
!define KELVARO_PRODUCT_VERSION \"${product_version}\"
${defines}!define KELVARO_SUPPORT_MAIL_ADDRESS \"${mail}\"
!define KELVARO_INSTANCE_MUTEX_PREFIX \"${mutex_prefix}\"
!ifndef KELVARO_PROGRAMS_DIR
!define KELVARO_PROGRAMS_DIR \"$<TARGET_FILE_DIR:kelvaro>\"
!endif
!define KELVARO_RESOURCES_DIR \"${PROJECT_SOURCE_DIR}/resources\"
!define KELVARO_ICON \"${icon}\"
${bitmap_define}!ifndef KELVARO_OUTFILE
!define KELVARO_OUTFILE \"${setup}\"
!endif
!macro KELVARO_FOR_EACH_TEXT_PATTERN MACRO
${patterns}!macroend
")
    string(JSON product_name GET "${record}" stringTables ${table} ProductName)
    set(stage ${CMAKE_BINARY_DIR}/installer/programs)
    set(command ${PROJECT_SOURCE_DIR}/scripts/release/make-windows-setup
        --config ${config} --strip ${CMAKE_STRIP}
        --name ${product_name} --url ${KELVARO_LINK_COMPANY_EN}
        $<TARGET_FILE:kelvaro> $<TARGET_FILE:kelvaro-unlock> $<TARGET_FILE:kelvaro-scan>)
    file(GLOB release_scripts ${PROJECT_SOURCE_DIR}/scripts/release/*)
    add_custom_command(
        OUTPUT ${setup}
        COMMAND ${command} --stage ${stage} --out ${setup}
        DEPENDS kelvaro kelvaro-unlock kelvaro-scan ${config} ${icon} ${bitmap}
            ${KELVARO_INSTALLER_SOURCES} ${texts} ${release_scripts}
        COMMENT "Windows installer kelvaro-${file_version}-setup.exe"
        VERBATIM)
    add_custom_target(kelvaro-installer DEPENDS ${setup})
    set_property(GLOBAL PROPERTY KELVARO_WINDOWS_INSTALLER ${setup})
    set_property(GLOBAL PROPERTY KELVARO_WINDOWS_INSTALLER_PROGRAMS_DIR ${stage})
    set_property(GLOBAL PROPERTY KELVARO_WINDOWS_SETUP_COMMAND "${command}")
endfunction()

if(NOT KELVARO_MAKENSIS)
    message(STATUS "makensis not found: no Windows installer (scripts/install-deps windows)")
elseif(NOT (TARGET kelvaro AND TARGET kelvaro-unlock AND TARGET kelvaro-scan))
    message(STATUS "The Windows installer needs kelvaro, kelvaro-unlock and kelvaro-scan")
else()
    get_target_property(icon kelvaro KELVARO_PROGRAM_ICON)
    if(icon)
        kelvaro_add_windows_installer()
    else()
        message(STATUS "kelvaro has no icon (KELVARO_PROGRAM_ICON): no Windows installer")
    endif()
endif()
