# The Debian package: `cmake --build build --target package` makes vantrel_<version>_amd64.deb
# of everything the install rules put in place. Its library dependencies come from
# dpkg-shlibdeps; the ones loaded at run time (the display plug-ins, a font with the window's
# Chinese texts, the desktop's opener) are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vantrel developers <dev@vantrel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "forum picture album downloader")
set(CPACK_PACKAGE_DESCRIPTION
    "Vantrel lists a forum bar's picture albums page by page with cover\n\
thumbnails, downloads the albums ticked, or a number of pictures from the\n\
bar's first albums on, with a pool of worker threads, and names the files by\n\
the user's rules. A download queue shows every picture's size, speed and\n\
progress, and can pause, resume, cancel and retry.\n\
.\n\
The package holds the window (vantrel), vantrel-get for scripts and servers,\n\
and vantrel-sample-site, a small sample forum on loopback to try both on.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, xdg-utils")
include(CPack)
