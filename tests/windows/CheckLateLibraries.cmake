cmake_minimum_required(VERSION 3.25)
# Checks that the program PROGRAM does not import the DLLs it loads when first
# needed (WinHTTP for a check or a download; the shell and COM to open an
# address, find the downloads folder or show progress on the taskbar): each
# would be loaded, with all it brings, before the window shows.
set(late WINHTTP OLE32 OLEAUT32 SHELL32 SHLWAPI)
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
    string(REGEX REPLACE "DLL Name: ([^.]+)\\.[dD][lL][lL]" "\\1" dll "${import}")
    string(TOUPPER "${dll}" dll)
    if(dll IN_LIST late)
        message(FATAL_ERROR "${PROGRAM} loads ${dll}.dll as it starts")
    endif()
endforeach()
