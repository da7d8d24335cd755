# What cpack does to the files it has staged for the Windows installer and zip,
# before it packs them (CPACK_PRE_BUILD_SCRIPTS): with the publisher's
# certificate, it signs each program and DLL, stripped as it is shipped; then
# it gives every file and folder the time SOURCE_DATE_EPOCH, the commit's,
# which the zip keeps, so that two builds of one commit pack the same.
include("${CMAKE_CURRENT_LIST_DIR}/SignWindowsFiles.cmake")

if(CPACK_UPDATE_CHECKER_SIGNING_CERT)
    file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*.exe"
        "${CPACK_TEMPORARY_DIRECTORY}/*.dll")
    foreach(program IN LISTS programs)
        sign_windows_file("${program}")
    endforeach()
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
    execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" "${CPACK_TEMPORARY_DIRECTORY}"
        ${staged} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "The staged files' times cannot be set")
    endif()
endif()
