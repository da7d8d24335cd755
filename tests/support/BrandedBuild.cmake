# For scripts that configure a publisher's branded build of SOURCE_DIR in
# SCRATCH and check the files it generates.

# configure_branded(<setting>...): configures afresh, without tests, with the
# given command-line settings; fails with CMake's own words.
function(configure_branded)
    file(REMOVE_RECURSE "${SCRATCH}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH}" -DBUILD_TESTING=OFF ${ARGN}
        OUTPUT_QUIET ERROR_VARIABLE error RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "the branded build does not configure:\n${error}")
    endif()
endfunction()

# expect(<file> <pattern>): the generated file, relative to SCRATCH, matches.
function(expect file pattern)
    file(READ "${SCRATCH}/${file}" text)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "${file} does not match '${pattern}':\n${text}")
    endif()
endfunction()
