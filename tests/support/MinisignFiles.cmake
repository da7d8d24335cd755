# What the CMake scripts that sign tests' files at build time share: the real
# minisign (MINISIGN), run on the build machine, so that Linux and Wine read the
# same files.

# minisign(ARGUMENTS...): runs minisign; stops the build when it fails.
function(minisign)
    execute_process(COMMAND "${MINISIGN}" ${ARGN} RESULT_VARIABLE failed OUTPUT_QUIET
        ERROR_VARIABLE error)
    if(failed)
        message(FATAL_ERROR "minisign ${ARGN} failed: ${error}")
    endif()
endfunction()

# minisign_keys(DIR NAMES...): a key pair without a password for each name,
# DIR/NAME.pub and DIR/NAME.key.
function(minisign_keys dir)
    foreach(keys IN LISTS ARGN)
        minisign(-G -W -f -p "${dir}/${keys}.pub" -s "${dir}/${keys}.key")
    endforeach()
endfunction()
