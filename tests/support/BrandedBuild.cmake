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

# refused(<pattern> <setting>...): configuring afresh with the given settings
# fails, and CMake's words match the pattern.
function(refused pattern)
    set(scratch "${SCRATCH}-refused")
    file(REMOVE_RECURSE "${scratch}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${scratch}" -DBUILD_TESTING=OFF ${ARGN}
        OUTPUT_QUIET ERROR_VARIABLE error RESULT_VARIABLE failed)
    file(REMOVE_RECURSE "${scratch}")
    if(NOT failed)
        message(FATAL_ERROR "the build configures with ${ARGN}")
    endif()
    if(NOT error MATCHES "${pattern}")
        message(FATAL_ERROR "configuring with ${ARGN} fails without saying '${pattern}':\n${error}")
    endif()
endfunction()

# expect(<file> <pattern>): the generated file, relative to SCRATCH, matches.
function(expect file pattern)
    file(READ "${SCRATCH}/${file}" text)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "${file} does not match '${pattern}':\n${text}")
    endif()
endfunction()
