# Authenticode, so that Windows and virus scanners know whose the Windows files
# are. Given a publisher's certificate and key, cpack signs every program it
# packs (the program, the publisher's tool and the library's DLL, after
# stripping), the uninstaller the installer carries and the installer itself,
# with osslsigncode and SHA-256 (cmake/SignWindowsFiles.cmake, run by
# cmake/StageWindowsFiles.cmake and by NSIS). Without them nothing
# is signed. Signing happens as cpack packs, so a build signs without
# recompiling, and `cpack -D CPACK_UPDATE_CHECKER_SIGNING_CERT=...` signs too.
set(UPDATE_CHECKER_SIGNING_CERT "" CACHE FILEPATH
    "PEM file of the certificate (and its chain) that signs the Windows files")
set(UPDATE_CHECKER_SIGNING_KEY "" CACHE FILEPATH "PEM file of that certificate's private key")
set(UPDATE_CHECKER_SIGNING_PASSFILE "" CACHE FILEPATH
    "File holding the passphrase of the private key, if it has one")
set(UPDATE_CHECKER_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamping server that countersigns each signature, if any")

if(UPDATE_CHECKER_SIGNING_CERT OR UPDATE_CHECKER_SIGNING_KEY)
    if(NOT (UPDATE_CHECKER_SIGNING_CERT AND UPDATE_CHECKER_SIGNING_KEY))
        message(FATAL_ERROR "Signing needs both UPDATE_CHECKER_SIGNING_CERT and "
            "UPDATE_CHECKER_SIGNING_KEY")
    endif()
    find_program(UPDATE_CHECKER_OSSLSIGNCODE osslsigncode REQUIRED)
endif()
foreach(setting IN ITEMS SIGNING_CERT SIGNING_KEY SIGNING_PASSFILE)
    set(path "${UPDATE_CHECKER_${setting}}")
    if(path)
        get_filename_component(path "${path}" ABSOLUTE)
        if(NOT EXISTS "${path}")
            message(FATAL_ERROR "UPDATE_CHECKER_${setting}: no file ${path}")
        endif()
    endif()
    set(CPACK_UPDATE_CHECKER_${setting} "${path}")
endforeach()
set(CPACK_UPDATE_CHECKER_TIMESTAMP_URL "${UPDATE_CHECKER_TIMESTAMP_URL}")
set(CPACK_UPDATE_CHECKER_CMAKE "${CMAKE_COMMAND}")
set(CPACK_UPDATE_CHECKER_SIGN_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/SignWindowsFiles.cmake")
set(CPACK_UPDATE_CHECKER_STAGE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/StageWindowsFiles.cmake")
