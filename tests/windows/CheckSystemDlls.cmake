cmake_minimum_required(VERSION 3.25)
# Checks that each Windows executable and DLL of the build folder BUILD_DIR
# imports only DLLs that every Windows system has: the C++ run-time, threads
# and libsodium are linked in, so the program runs from any folder, and the
# library's DLL in any host.
set(system_dlls ADVAPI32 BCRYPT COMCTL32 COMDLG32 CRYPT32 GDI32 GDIPLUS KERNEL32 MSVCRT OLE32 OLEAUT32 SHELL32
    SHLWAPI USER32 UXTHEME VERSION WINHTTP WS2_32)
# Wine's prefix holds Windows' own programs, thousands of files: not searched.
file(GLOB folders LIST_DIRECTORIES true "${BUILD_DIR}/*")
list(FILTER folders EXCLUDE REGEX "/(CMakeFiles|googletest|libraries|wine|wine-high-dpi)$")
set(programs "")
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found "${folder}/*.exe" "${folder}/*.dll")
    list(APPEND programs ${found})
endforeach()
if(NOT programs)
    message(FATAL_ERROR "no Windows executables in ${BUILD_DIR}")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/ImportedDlls.cmake")
foreach(program IN LISTS programs)
    imported_dlls("${program}" dlls)
    # The tests of the library's DLL are its hosts; what ships (app/) is not.
    string(FIND "${program}" "${BUILD_DIR}/app/" shipped)
    if(NOT shipped EQUAL 0)
        list(REMOVE_ITEM dlls UPDATECHECKER)
    endif()
    foreach(dll IN LISTS dlls)
        if(NOT dll IN_LIST system_dlls)
            message(FATAL_ERROR "${program} needs ${dll}.dll, which Windows does not have")
        endif()
    endforeach()
    message(STATUS "${program}: system DLLs only")
endforeach()
