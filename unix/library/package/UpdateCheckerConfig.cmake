# find_package(UpdateChecker): the imported target UpdateChecker::updatechecker,
# the shared library and its header updatechecker.h. The component "qt"
# (find_package(UpdateChecker COMPONENTS qt)) adds
# UpdateChecker::updatechecker_qt, the window for Qt hosts and its header
# updatechecker-qt.h, which libupdatechecker-qt-dev installs beside.
include("${CMAKE_CURRENT_LIST_DIR}/UpdateCheckerTargets.cmake")
foreach(component IN LISTS UpdateChecker_FIND_COMPONENTS)
    set(UpdateChecker_${component}_FOUND FALSE)
    if(component STREQUAL "qt" AND EXISTS "${CMAKE_CURRENT_LIST_DIR}/UpdateCheckerQtTargets.cmake")
        include(CMakeFindDependencyMacro)
        find_dependency(Qt6 COMPONENTS Widgets)
        include("${CMAKE_CURRENT_LIST_DIR}/UpdateCheckerQtTargets.cmake")
        set(UpdateChecker_qt_FOUND TRUE)
    elseif(UpdateChecker_FIND_REQUIRED_${component})
        set(UpdateChecker_FOUND FALSE)
        set(UpdateChecker_NOT_FOUND_MESSAGE "UpdateChecker has no component \"${component}\" here \
(the component \"qt\" is libupdatechecker-qt-dev's)")
    endif()
endforeach()
