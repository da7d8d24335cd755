# imported_dlls(<program> <variable>) sets <variable> to the DLLs the Windows
# program imports, by their names in capitals without ".dll", as objdump
# (OBJDUMP) reads them from its headers.
function(imported_dlls program variable)
    execute_process(COMMAND "${OBJDUMP}" -p "${program}" OUTPUT_VARIABLE headers
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${OBJDUMP} cannot read ${program}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
    set(dlls "")
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "DLL Name: ([^.]+)\\.[dD][lL][lL]" "\\1" dll "${import}")
        string(TOUPPER "${dll}" dll)
        list(APPEND dlls "${dll}")
    endforeach()
    set(${variable} "${dlls}" PARENT_SCOPE)
endfunction()
