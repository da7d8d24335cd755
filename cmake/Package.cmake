# The Debian packages: `cpack -G DEB` in a release build makes
# update-checker_<version>_<arch>.deb of what `cmake --install` lays out for
# the program, and the library's two packages (DebianPackages.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${UPDATE_CHECKER_NAME}")
set(CPACK_PACKAGE_VERSION "${UPDATE_CHECKER_VERSION}")
# One package for each component, each described in its own words, its
# summary the first line; the program's files name no component.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME "${UPDATE_CHECKER_NAME}")
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "Find out whether a newer release has been published
Shows its own version and date, fetches a short update-information
file from an address you can edit, says whether the newest release it names is
newer, and opens that release's download address in your browser, or downloads
the release itself when the file names its hash.")
if(UPDATE_CHECKER_PUBLISHER_TOOL)
    string(APPEND CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION " Its publisher's tool,
${UPDATE_CHECKER_NAME}-publish, writes, signs and checks such files.")
endif()
set(CPACK_PACKAGE_CONTACT "${UPDATE_CHECKER_AUTHOR} <${UPDATE_CHECKER_MAIL}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${UPDATE_CHECKER_WEB_ADDRESS}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps finds the libraries the program links. libcurl is opened at
# the first check (net/Curl.h), and Qt's platform plugins when the window
# opens, so neither shows in the program's file: both are named here, and so
# is the library the check for scripts runs on, of this very build.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
get_target_property(library_soversion updatechecker SOVERSION)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), qt6-qpa-plugins, \
libupdatechecker${library_soversion} (= ${UPDATE_CHECKER_VERSION})")
# Wayland desktops draw the window natively with Qt's Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates, fonts-liberation2, qt6-wayland")
include(unix/library/package/DebianPackages.cmake)
include(CPack)
