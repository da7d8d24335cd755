cmake_minimum_required(VERSION 3.25)
# Checks that the program PROGRAM does not import the DLLs it loads when first
# needed (WinHTTP for a check or a download; the shell and COM to open an
# address, find the downloads folder or show progress on the taskbar; the
# window's own, user32, gdi32, comctl32 and version, which a start at log-on
# with no check due never needs; bcrypt, which hashes a download): each would be loaded, with all it brings, as
# the program starts.
set(late BCRYPT WINHTTP OLE32 OLEAUT32 SHELL32 SHLWAPI USER32 GDI32 COMCTL32 VERSION)
include("${CMAKE_CURRENT_LIST_DIR}/ImportedDlls.cmake")
imported_dlls("${PROGRAM}" dlls)
foreach(dll IN LISTS dlls)
    if(dll IN_LIST late)
        message(FATAL_ERROR "${PROGRAM} loads ${dll}.dll as it starts")
    endif()
endforeach()
