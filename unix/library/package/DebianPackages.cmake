# The library's Debian packages, packed by cmake/Package.cmake beside the
# program's: libupdatechecker<N> holds the library (the component "library")
# and tells dpkg which of its versions a host needs, from the symbols file
# kept here; libupdatechecker-dev holds what a host is built with (the
# component "development"): the header, the link without a version, the
# pkg-config file and the CMake package. N is the SONAME's number.
include(GNUInstallDirs)

get_target_property(soversion updatechecker SOVERSION)
set(library_package "libupdatechecker${soversion}")
set(development_package libupdatechecker-dev)
set(control "${PROJECT_BINARY_DIR}/library-package")

# Debian keeps a copyright and a changelog in each package's documentation
# folder. The packages come from the program's source, and its changelog is
# theirs.
foreach(component IN ITEMS library development)
    set(package "${${component}_package}")
    install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package}"
        RENAME copyright COMPONENT ${component})
    install(FILES "${PROJECT_BINARY_DIR}/app/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package}" COMPONENT ${component})
endforeach()

# dpkg-shlibdeps reads the symbols file to give a host's package the version
# of the library that brought the newest function it calls; the shlibs file
# serves the tools that read no symbols. dpkg runs ldconfig for the library
# through its trigger.
configure_file("${CMAKE_CURRENT_LIST_DIR}/${library_package}.symbols" "${control}/symbols" COPYONLY)
file(WRITE "${control}/shlibs"
    "libupdatechecker ${soversion} ${library_package} (>= ${PROJECT_VERSION})\n")
file(WRITE "${control}/triggers" "activate-noawait ldconfig\n")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME "${library_package}")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA "${control}/symbols;${control}/shlibs;${control}/triggers")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack's dpkg-shlibdeps would also write ldconfig into maintainer scripts,
# which the trigger makes needless: the library's dependencies are found by
# LibraryDepends.cmake instead, when cpack packs. The library opens libcurl
# at its first check, as the program does.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SHLIBDEPS OFF)
set(CPACK_LIBRARY_FILE "${control}/library-file")
file(GENERATE OUTPUT "${CPACK_LIBRARY_FILE}" CONTENT "$<TARGET_FILE:updatechecker>")
set(CPACK_LIBRARY_DEPENDS "libcurl4 (>= 7.85.0)")
set(CPACK_LIBRARY_SCRATCH "${control}/shlibdeps")
# Where the library stands among the files of its package, under /usr.
set(CPACK_LIBRARY_FOLDER "usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/LibraryDepends.cmake")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_RECOMMENDS "ca-certificates")
# CMake 3.25's CPack writes no Multi-Arch field of its own (3.31 does); it
# writes Section's value as given, which puts the field on the next line.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION "libs\nMulti-Arch: same")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "Update checks and verified downloads for any program
A program calls the library, through its C interface, to check its own
section of an update-information file, believing only what its publisher's
keys signed, and to download the release, keeping it only when its size and
SHA-256 hash match. It also registers the program's automatic checks at
log-in and shows their notifications.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME "${development_package}")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_RECOMMENDS "")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION "libdevel\nMulti-Arch: same")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Update checks for any program: development files
The header updatechecker.h, the pkg-config file updatechecker.pc and the CMake
package UpdateChecker, to build a program that calls libupdatechecker to
check for its newer releases and download them verified.")
