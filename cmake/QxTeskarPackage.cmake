# The Debian package of QX Teskar: `cpack -G DEB` in the build folder writes
# qx-teskar_<version>_<arch>.deb. The program goes to /opt/qx-teskar/bin with its Resources
# folder beside bin (the uninstall script), /usr/bin/qx-teskar links to it, and a menu entry
# with an icon drawn from the generated logo makes it a desktop application.
set(QXT_PACKAGE_DIR "${CMAKE_CURRENT_BINARY_DIR}/package")
set(QXT_ICON "${QXT_PACKAGE_DIR}/qx-teskar.png")

add_custom_command(
    OUTPUT "${QXT_ICON}"
    COMMAND qx_teskaricon "${QX_ARTWORK_DIR}/teskar/logo_star.png" "${QXT_ICON}" 256
    DEPENDS qx_teskaricon qx_artwork "${QX_ARTWORK_STAMP}"
    COMMENT "Drawing QX Teskar's menu icon"
    VERBATIM)
add_custom_target(qx-teskar_icon ALL DEPENDS "${QXT_ICON}")

file(MAKE_DIRECTORY "${QXT_PACKAGE_DIR}")
file(CREATE_LINK /opt/qx-teskar/bin/qx-teskar "${QXT_PACKAGE_DIR}/qx-teskar" SYMBOLIC)

install(TARGETS qx-teskar RUNTIME DESTINATION opt/qx-teskar/bin COMPONENT teskar)
install(PROGRAMS "${QXT_UNINSTALL_SCRIPT}" DESTINATION opt/qx-teskar/Resources COMPONENT teskar)
install(FILES "${QXT_PACKAGE_DIR}/qx-teskar" DESTINATION usr/bin COMPONENT teskar)
install(FILES "${PROJECT_SOURCE_DIR}/teskar/core/platform/qx-teskar.desktop"
    DESTINATION usr/share/applications COMPONENT teskar)
install(FILES "${QXT_ICON}" DESTINATION usr/share/icons/hicolor/256x256/apps COMPONENT teskar)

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
set(CPACK_PACKAGE_DESCRIPTION
    "Lists, downloads, verifies, installs, updates and removes the Korrin and Opalin plug-ins and keeps the user's account.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_COMPONENTS_ALL teskar)
set(CPACK_DEBIAN_FILE_NAME "qx-teskar_${PROJECT_VERSION}_${QXT_DEB_ARCH}.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${QXT_DEB_ARCH}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvane <support@orvane.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Programs the installer and the window start: unpacking, the administrator prompt, opening files.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "unzip, pkexec | policykit-1, xdg-utils")
include(CPack)
