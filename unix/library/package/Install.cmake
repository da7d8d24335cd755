# The library as Linux installs a system library: libupdatechecker.so.0,
# showing its hosts the C interface alone, in the architecture's library
# folder, with its header, a pkg-config file and a CMake package
# (find_package(UpdateChecker) gives UpdateChecker::updatechecker). The
# library's version is the project's; its SONAME moves only when its ABI
# breaks (SOVERSION below), and tests/package/library checks both.
# cmake/Package.cmake packs the same files as libupdatechecker0 and
# libupdatechecker-dev.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(map "${CMAKE_CURRENT_LIST_DIR}/updatechecker.map")
set_target_properties(updatechecker PROPERTIES VERSION "${PROJECT_VERSION}" SOVERSION 0
    LINK_DEPENDS "${map}")
target_link_options(updatechecker PRIVATE "-Wl,--version-script=${map}")

# Debian's multiarch folder whatever the prefix, as the program's modules; in
# the build too, where the program's check for scripts finds it as installed.
set(library_folder "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
set_target_properties(updatechecker PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/${library_folder}")
set(package_folder "${library_folder}/cmake/UpdateChecker")
install(TARGETS updatechecker EXPORT UpdateCheckerTargets
    LIBRARY DESTINATION "${library_folder}" COMPONENT library NAMELINK_COMPONENT development
    INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/library/updatechecker.h"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT development)

install(EXPORT UpdateCheckerTargets NAMESPACE UpdateChecker:: DESTINATION "${package_folder}"
    COMPONENT development)
set(version_file "${CMAKE_CURRENT_BINARY_DIR}/UpdateCheckerConfigVersion.cmake")
# The header promises that a later 1.x only adds.
write_basic_package_version_file("${version_file}" VERSION "${PROJECT_VERSION}"
    COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_CURRENT_LIST_DIR}/UpdateCheckerConfig.cmake" "${version_file}"
    DESTINATION "${package_folder}" COMPONENT development)

# The pkg-config file names the prefix it is installed under, which
# `cmake --install --prefix` may choose after the build: it is written then.
install(CODE "
    set(PC_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/updatechecker.pc.in\")
    set(PC_VERSION \"${PROJECT_VERSION}\")
    set(PC_LIBRARY_FOLDER \"${library_folder}\")
    set(PC_INCLUDE_FOLDER \"${CMAKE_INSTALL_INCLUDEDIR}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/WritePkgConfig.cmake\")
" COMPONENT development)
