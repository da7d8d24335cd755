# find_package(UpdateChecker): the imported target UpdateChecker::updatechecker,
# the shared library and its header updatechecker.h.
include("${CMAKE_CURRENT_LIST_DIR}/UpdateCheckerTargets.cmake")
