cmake_minimum_required(VERSION 3.25)
# Checks that the program PROGRAM does not import the DLLs it loads when first
# needed (WinHTTP for a check or a download; the shell and COM to open an
# address, find the downloads folder or show progress on the taskbar): each
# would be loaded, with all it brings, before the window shows.
set(late WINHTTP OLE32 OLEAUT32 SHELL32 SHLWAPI)
include("${CMAKE_CURRENT_LIST_DIR}/ImportedDlls.cmake")
imported_dlls("${PROGRAM}" dlls)
foreach(dll IN LISTS dlls)
    if(dll IN_LIST late)
        message(FATAL_ERROR "${PROGRAM} loads ${dll}.dll as it starts")
    endif()
endforeach()
