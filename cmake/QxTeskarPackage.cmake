# The Debian package of QX Teskar: `cpack -G DEB` in the build folder writes
# qx-teskar_<version>_<arch>.deb. The program goes to /opt/qx-teskar/bin with its Resources
# folder beside bin (the uninstall script), /usr/bin/qx-teskar links to it, and a menu entry
# with an icon drawn from the generated logo makes it a desktop application. The copyright
# file, the changelog and the manual page are the ones Debian's policy asks of every package.
set(QXT_PACKAGE_DIR "${CMAKE_CURRENT_BINARY_DIR}/package")
set(QXT_ICON "${QXT_PACKAGE_DIR}/qx-teskar.png")
set(QXT_PLATFORM_DIR "${PROJECT_SOURCE_DIR}/teskar/core/platform")

add_custom_command(
    OUTPUT "${QXT_ICON}"
    COMMAND qx_teskaricon "${QX_ARTWORK_DIR}/teskar/logo_star.png" "${QXT_ICON}" 256
    DEPENDS qx_teskaricon qx_artwork "${QX_ARTWORK_STAMP}"
    COMMENT "Drawing QX Teskar's menu icon"
    VERBATIM)
add_custom_target(qx-teskar_icon ALL DEPENDS "${QXT_ICON}")

# The package is its makers' own (a native package), so its changelog is changelog.gz. Both
# files are compressed without a name or time stamp, so equal sources give equal packages.
configure_file("${QXT_PLATFORM_DIR}/qx-teskar.1.in" "${QXT_PACKAGE_DIR}/qx-teskar.1" @ONLY)
configure_file("${QXT_PLATFORM_DIR}/debian/changelog" "${QXT_PACKAGE_DIR}/changelog" COPYONLY)
set(QXT_MANUAL_PAGE "${QXT_PACKAGE_DIR}/qx-teskar.1.gz")
set(QXT_CHANGELOG "${QXT_PACKAGE_DIR}/changelog.gz")
add_custom_command(
    OUTPUT "${QXT_MANUAL_PAGE}" "${QXT_CHANGELOG}"
    COMMAND gzip -9nkf "${QXT_PACKAGE_DIR}/qx-teskar.1" "${QXT_PACKAGE_DIR}/changelog"
    DEPENDS "${QXT_PACKAGE_DIR}/qx-teskar.1" "${QXT_PACKAGE_DIR}/changelog"
    COMMENT "Compressing QX Teskar's manual page and changelog"
    VERBATIM)
add_custom_target(qx-teskar_package_docs ALL DEPENDS "${QXT_MANUAL_PAGE}" "${QXT_CHANGELOG}")

file(MAKE_DIRECTORY "${QXT_PACKAGE_DIR}")
file(CREATE_LINK /opt/qx-teskar/bin/qx-teskar "${QXT_PACKAGE_DIR}/qx-teskar" SYMBOLIC)

install(TARGETS qx-teskar RUNTIME DESTINATION opt/qx-teskar/bin COMPONENT teskar)
# The package strips the program (CPACK_STRIP_FILES) as Debian's own packages are stripped: the
# compilers' .comment and the .note section go too, which a plain strip keeps.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/opt/qx-teskar/bin/qx-teskar\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT teskar)
install(PROGRAMS "${QXT_UNINSTALL_SCRIPT}" DESTINATION opt/qx-teskar/Resources COMPONENT teskar)
install(FILES "${QXT_PACKAGE_DIR}/qx-teskar" DESTINATION usr/bin COMPONENT teskar)
install(FILES "${PROJECT_SOURCE_DIR}/teskar/core/platform/qx-teskar.desktop"
    DESTINATION usr/share/applications COMPONENT teskar)
install(FILES "${QXT_ICON}" DESTINATION usr/share/icons/hicolor/256x256/apps COMPONENT teskar)
install(FILES "${QXT_MANUAL_PAGE}" DESTINATION usr/share/man/man1 COMPONENT teskar)
install(FILES "${QXT_PLATFORM_DIR}/debian/copyright" "${QXT_CHANGELOG}"
    DESTINATION usr/share/doc/qx-teskar COMPONENT teskar)

find_program(QX_DPKG dpkg)
if(QX_DPKG)
    execute_process(COMMAND ${QX_DPKG} --print-architecture OUTPUT_VARIABLE QXT_DEB_ARCH
        OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
    set(QXT_DEB_ARCH amd64)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qx-teskar)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QX Teskar, the companion application of the Korrin and Opalin plug-ins")
# One line of the extended description per line of this text; Debian keeps them under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Lists, downloads, verifies, installs, updates and removes the Korrin and\nOpalin plug-ins and keeps the user's account.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_COMPONENTS_ALL teskar)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "qx-teskar_${PROJECT_VERSION}_${QXT_DEB_ARCH}.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${QXT_DEB_ARCH}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvane <support@orvane.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Programs the installer and the window start: unpacking, the administrator prompt, opening files.
# pkexec has had its own package since Debian 12, and no older release has the libraries the
# program links (libssl3, libc6 2.35); policykit-1 is only a transitional name there.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "unzip, pkexec, xdg-utils")
include(CPack)
