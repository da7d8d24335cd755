# delay_loaded_library(<target> <dll>)
# <target>: an import library of Windows' <dll> (user32, comctl32, ...) whose
# functions load the DLL at their first call, not as the program starts: a run
# that ends before it needs them (a start at log-on with no check due) loads
# neither them nor what they start (under Wine, user32 and comctl32 connect to
# the display as they start). Made at configure time from the cross
# compiler's own import library, every function of the DLL in it; linked
# before the compiler's default libraries, so that it is the one used.
function(delay_loaded_library target dll)
    find_library(${dll}_IMPORT_LIBRARY ${dll} REQUIRED)
    set(folder "${CMAKE_BINARY_DIR}/delay-load")
    set(library "${folder}/lib${dll}-delay.a")
    file(MAKE_DIRECTORY "${folder}")
    execute_process(COMMAND "${CMAKE_NM}" -g --defined-only "${${dll}_IMPORT_LIBRARY}"
        OUTPUT_VARIABLE symbols RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
        message(FATAL_ERROR "${CMAKE_NM} cannot read ${${dll}_IMPORT_LIBRARY}")
    endif()
    string(REGEX MATCHALL " I __imp_[A-Za-z0-9_]+" imports "${symbols}")
    list(TRANSFORM imports REPLACE " I __imp_" "")
    list(REMOVE_DUPLICATES imports)
    list(SORT imports)
    list(JOIN imports "\n" exports)
    file(WRITE "${folder}/${dll}.def" "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
    # Made in its folder and named without it: dlltool names its symbols after
    # the file, which must not hold the build folder's path.
    execute_process(COMMAND "${CMAKE_DLLTOOL}" --input-def "${dll}.def"
        --output-delaylib "lib${dll}-delay.a" --dllname "${dll}.dll"
        WORKING_DIRECTORY "${folder}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${CMAKE_DLLTOOL} cannot make ${library}")
    endif()
    add_library(${target} STATIC IMPORTED)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${library}")
endfunction()
