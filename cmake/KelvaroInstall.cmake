# Installation and the Debian package.
#
#   bin/kelvaro                                        the command: starts the program in
#                                                      share/kelvaro/, from any folder
#   bin/kelvaro-unlock                                 the unlock without the window
#   libexec/kelvaro/kelvaro                            the program
#   share/kelvaro/                                     agreement and help texts, pictures
#   share/applications/kelvaro.desktop                 starts the program in share/kelvaro/,
#                                                      where it reads its texts
#   share/icons/hicolor/scalable/apps/kelvaro.svg      the program's icon
#
# cpack -G DEB (from the build directory) makes the package, installed under /usr.

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/KelvaroTextFiles.cmake)

set(KELVARO_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kelvaro)
set(KELVARO_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/kelvaro)

if(TARGET kelvaro)
    install(TARGETS kelvaro RUNTIME DESTINATION ${KELVARO_INSTALL_PROGRAM_DIR})
    # The program reads its texts in its working folder; the command finds the folders relative
    # to itself, so the same script serves every prefix and an unpacked package.
    file(RELATIVE_PATH KELVARO_LAUNCHER_TO_DATA /prefix/${CMAKE_INSTALL_BINDIR}
        /prefix/${KELVARO_INSTALL_DATA_DIR})
    file(RELATIVE_PATH KELVARO_LAUNCHER_TO_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR}
        /prefix/${KELVARO_INSTALL_PROGRAM_DIR}/kelvaro)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/kelvaro-launcher.sh.in
        ${CMAKE_BINARY_DIR}/install/kelvaro @ONLY)
    install(PROGRAMS ${CMAKE_BINARY_DIR}/install/kelvaro DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# It reads no texts, so it needs no launcher.
if(TARGET kelvaro-unlock)
    install(TARGETS kelvaro-unlock RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Globbed when installing, so texts and pictures added later go along.
set(KELVARO_INSTALL_DATA_PATTERNS "")
foreach(pattern IN LISTS KELVARO_TEXT_FILE_PATTERNS ITEMS "*.svg" "*.png")
    list(APPEND KELVARO_INSTALL_DATA_PATTERNS PATTERN ${pattern})
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/
    DESTINATION ${KELVARO_INSTALL_DATA_DIR}
    FILES_MATCHING ${KELVARO_INSTALL_DATA_PATTERNS})

if(EXISTS ${PROJECT_SOURCE_DIR}/resources/program-icon.svg)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/program-icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME kelvaro.svg)
endif()

# The entry's working directory must be absolute and name the prefix the files land under,
# which `cmake --install --prefix` and cpack choose only when installing.
install(CODE "
    set(KELVARO_INSTALLED_DATA_DIR \"\${CMAKE_INSTALL_PREFIX}/${KELVARO_INSTALL_DATA_DIR}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/resources/kelvaro.desktop.in\"
                   \"${CMAKE_BINARY_DIR}/install/kelvaro.desktop\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/install/kelvaro.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvane Foundation")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.quorvane.example/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvane Foundation <kelvaro@quorvane.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION "A small wizard for PDF documents of Quorvane Foundation that are protected for the
FileOpen rights-management system: it finds them in your folders, asks the publisher's
permission server to lift their licence lock, and reports document by document.")
# Libraries come from dpkg-shlibdeps; the X11 platform plugin and the layouts' font are
# loaded at run time, so no library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
include(CPack)
