# The window for Qt hosts as Linux installs a system library, beside
# libupdatechecker: libupdatechecker-qt.so.0 in the architecture's library
# folder (the component "window_library"), and what a host builds with (the
# component "window_development"): its header, the link without a version, a
# pkg-config file, updatechecker-qt.pc, and the CMake package's component
# "qt" (find_package(UpdateChecker COMPONENTS qt) gives
# UpdateChecker::updatechecker_qt). Its version is the project's; its SONAME
# moves only when its ABI breaks, as the C library's does.
# cmake/Package.cmake packs the same files as libupdatechecker-qt0 and
# libupdatechecker-qt-dev.
include(GNUInstallDirs)

set_target_properties(updatechecker_qt PROPERTIES VERSION "${PROJECT_VERSION}")
# A host of the window reads uc_config in updatechecker.h and shows its own
# Qt widgets: the installed target brings both.
target_link_libraries(updatechecker_qt INTERFACE
    "$<INSTALL_INTERFACE:UpdateChecker::updatechecker;Qt6::Widgets>")

set(library_folder "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
install(TARGETS updatechecker_qt EXPORT UpdateCheckerQtTargets
    LIBRARY DESTINATION "${library_folder}" COMPONENT window_library
    NAMELINK_COMPONENT window_development
    INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/updatechecker-qt.h"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT window_development)
# Beside the C library's package, which includes it when a host asks for
# the component "qt".
install(EXPORT UpdateCheckerQtTargets NAMESPACE UpdateChecker::
    DESTINATION "${library_folder}/cmake/UpdateChecker" COMPONENT window_development)

install(CODE "
    set(PC_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/updatechecker-qt.pc.in\")
    set(PC_VERSION \"${PROJECT_VERSION}\")
    set(PC_LIBRARY_FOLDER \"${library_folder}\")
    set(PC_INCLUDE_FOLDER \"${CMAKE_INSTALL_INCLUDEDIR}\")
    include(\"${PROJECT_SOURCE_DIR}/unix/library/package/WritePkgConfig.cmake\")
" COMPONENT window_development)
