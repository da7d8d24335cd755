cmake_minimum_required(VERSION 3.25)
# Installs the COMPONENTS of the build BUILD_DIR into PREFIX, afresh, as
# `cmake --install --component` does for each.
file(REMOVE_RECURSE "${PREFIX}")
foreach(component IN LISTS COMPONENTS)
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
        --component ${component} OUTPUT_QUIET RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cmake --install --component ${component} failed")
    endif()
endforeach()
