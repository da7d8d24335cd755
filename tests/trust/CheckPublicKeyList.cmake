cmake_minimum_required(VERSION 3.25)
# A malformed key in UPDATE_CHECKER_PUBLIC_KEYS stops the configure step with a
# message naming it; good keys pass, whatever blanks separate them.
set(good1 "RWTKPtZt3CjVsKmYsIUyGg+hVVqoyWTrFVutMqrEHRhFw0NuU2jBMu91")
set(good2 "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3")
function(expect keys outcome)
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DKEYS=${keys}"
        -P "${CMAKE_CURRENT_LIST_DIR}/PublicKeyList.cmake"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(outcome STREQUAL "refused")
        if(status EQUAL 0 OR NOT err MATCHES "UPDATE_CHECKER_PUBLIC_KEYS:")
            message(FATAL_ERROR "'${keys}' was not refused clearly:\n${err}")
        endif()
    elseif(NOT status EQUAL 0 OR NOT err STREQUAL "${outcome}\n")
        message(FATAL_ERROR "'${keys}' gave '${err}', not '${outcome}'")
    endif()
endfunction()

expect("" "")
expect("${good1}" "${good1}")
expect("  ${good1}\t\n${good2} " "${good1} ${good2}")
expect("${good1} RWTKPtZt3CjVs" refused)
expect("untrusted comment: minisign public key B0D528DC6DD63ECA" refused)
expect("RWTKPtZt3CjVsKmYsIUyGg+hVVqoyWTrFVutMqrEHRhFw0NuU2jBMu9!" refused)
expect("${good1}x" refused)
