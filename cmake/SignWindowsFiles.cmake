# sign_windows_file(<file>) signs a Windows program in place with the
# publisher's Authenticode certificate (cmake/Authenticode.cmake, the
# CPACK_UPDATE_CHECKER_SIGNING_* settings), with osslsigncode and SHA-256.
# With SOURCE_DATE_EPOCH set, that is the signing time, so that signing one
# build twice gives the same bytes unless a time-stamping server countersigns.
#
# Included by cmake/StageWindowsFiles.cmake; NSIS runs it as a script,
# `cmake -DFILE=<file> -DCPACK_UPDATE_CHECKER_...=... -P`, on the uninstaller
# before it packs it and on the installer it has made.
function(sign_windows_file file)
    find_program(osslsigncode osslsigncode REQUIRED)
    set(command "${osslsigncode}" sign -h sha256
        -certs "${CPACK_UPDATE_CHECKER_SIGNING_CERT}" -key "${CPACK_UPDATE_CHECKER_SIGNING_KEY}")
    if(CPACK_UPDATE_CHECKER_SIGNING_PASSFILE)
        list(APPEND command -readpass "${CPACK_UPDATE_CHECKER_SIGNING_PASSFILE}")
    endif()
    if(CPACK_UPDATE_CHECKER_TIMESTAMP_URL)
        list(APPEND command -ts "${CPACK_UPDATE_CHECKER_TIMESTAMP_URL}")
    endif()
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        list(APPEND command -time "$ENV{SOURCE_DATE_EPOCH}")
    endif()
    execute_process(COMMAND ${command} -in "${file}" -out "${file}.signed"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        file(REMOVE "${file}.signed")
        message(FATAL_ERROR "osslsigncode could not sign ${file}:\n${output}")
    endif()
    file(RENAME "${file}.signed" "${file}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    sign_windows_file("${FILE}")
endif()
