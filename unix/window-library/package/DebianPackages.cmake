# The window's Debian packages, packed by cmake/Package.cmake beside the C
# library's, so that libupdatechecker<N> needs no Qt: libupdatechecker-qt<N>
# holds the window's library (the component "window_library") and tells dpkg
# which of its versions a host needs, from the symbols file kept here;
# libupdatechecker-qt-dev holds what a Qt host is built with (the component
# "window_development"): the header, the link without a version, the
# pkg-config file and the CMake package's component "qt".
include(GNUInstallDirs)

get_target_property(window_soversion updatechecker_qt SOVERSION)
set(window_library_package "libupdatechecker-qt${window_soversion}")
set(window_development_package libupdatechecker-qt-dev)
set(window_control "${PROJECT_BINARY_DIR}/window-library-package")

foreach(component IN ITEMS window_library window_development)
    set(package "${${component}_package}")
    install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package}"
        RENAME copyright COMPONENT ${component})
    install(FILES "${PROJECT_BINARY_DIR}/app/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package}" COMPONENT ${component})
endforeach()

# The symbols file, shlibs and ldconfig's trigger, as the C library's
# package has them (unix/library/package/DebianPackages.cmake).
configure_file("${CMAKE_CURRENT_LIST_DIR}/${window_library_package}.symbols" "${window_control}/symbols"
    COPYONLY)
file(WRITE "${window_control}/shlibs"
    "libupdatechecker-qt ${window_soversion} ${window_library_package} (>= ${PROJECT_VERSION})\n")
file(WRITE "${window_control}/triggers" "activate-noawait ldconfig\n")

set(CPACK_DEBIAN_WINDOW_LIBRARY_PACKAGE_NAME "${window_library_package}")
set(CPACK_DEBIAN_WINDOW_LIBRARY_PACKAGE_CONTROL_EXTRA
    "${window_control}/symbols;${window_control}/shlibs;${window_control}/triggers")
set(CPACK_DEBIAN_WINDOW_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Its Depends are found as the C library's are (LibraryDepends.cmake): Qt's
# libraries among those it links, and libcurl, which its checks open.
set(CPACK_DEBIAN_WINDOW_LIBRARY_PACKAGE_SHLIBDEPS OFF)
set(CPACK_WINDOW_LIBRARY_FILE "${window_control}/library-file")
file(GENERATE OUTPUT "${CPACK_WINDOW_LIBRARY_FILE}" CONTENT "$<TARGET_FILE:updatechecker_qt>")
set(CPACK_WINDOW_LIBRARY_DEPENDS "libcurl4 (>= 7.85.0)")
set(CPACK_WINDOW_LIBRARY_SCRATCH "${window_control}/shlibdeps")
set(CPACK_DEBIAN_WINDOW_LIBRARY_PACKAGE_RECOMMENDS "ca-certificates")
set(CPACK_DEBIAN_WINDOW_LIBRARY_PACKAGE_SECTION "libs\nMulti-Arch: same")
set(CPACK_DEBIAN_WINDOW_LIBRARY_DESCRIPTION "Update checks for any program: the window for Qt programs
A program with a Qt 6 Widgets application calls the library, through its C
interface, to show the standard window of the update checks for itself: its
version, the address of its update-information file, the check's log, the
release found, and the verified download with its progress.")

set(CPACK_DEBIAN_WINDOW_DEVELOPMENT_PACKAGE_NAME "${window_development_package}")
# The header and the pkg-config file name the C library's and Qt's own.
set(CPACK_DEBIAN_WINDOW_DEVELOPMENT_PACKAGE_DEPENDS "qt6-base-dev")
set(CPACK_COMPONENT_WINDOW_DEVELOPMENT_DEPENDS window_library development)
set(CPACK_DEBIAN_WINDOW_DEVELOPMENT_PACKAGE_RECOMMENDS "")
set(CPACK_DEBIAN_WINDOW_DEVELOPMENT_PACKAGE_SECTION "libdevel\nMulti-Arch: same")
set(CPACK_DEBIAN_WINDOW_DEVELOPMENT_DESCRIPTION "Update checks for any program: the window for Qt programs, development files
The header updatechecker-qt.h, the pkg-config file updatechecker-qt.pc and the
CMake package UpdateChecker's component qt, to build a Qt program that shows
libupdatechecker-qt's window of its update checks.")
