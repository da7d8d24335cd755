# Read by cpack when it packs (CPACK_PROJECT_CONFIG_FILE): the Depends of
# the libraries' packages, found by dpkg-shlibdeps in each library as built,
# and what each opens at run time.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
# COMPONENT's package depends on what dpkg-shlibdeps finds in the library
# named in LIBRARY_FILE, run in SCRATCH, and on OPENED.
function(library_depends component library_file scratch opened)
    file(READ "${library_file}" library)
    # dpkg-shlibdeps wants a control file where it runs; it reads nothing of it.
    file(MAKE_DIRECTORY "${scratch}/debian")
    file(TOUCH "${scratch}/debian/control")
    execute_process(COMMAND dpkg-shlibdeps -O "-e${library}" WORKING_DIRECTORY "${scratch}"
        RESULT_VARIABLE failed OUTPUT_VARIABLE found ERROR_VARIABLE error)
    if(failed OR NOT found MATCHES "^shlibs:Depends=([^\n]+)")
        message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of ${library}: ${error}")
    endif()
    set(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${opened}" PARENT_SCOPE)
endfunction()
library_depends(LIBRARY "${CPACK_LIBRARY_FILE}" "${CPACK_LIBRARY_SCRATCH}" "${CPACK_LIBRARY_DEPENDS}")
library_depends(WINDOW_LIBRARY "${CPACK_WINDOW_LIBRARY_FILE}" "${CPACK_WINDOW_LIBRARY_SCRATCH}"
    "${CPACK_WINDOW_LIBRARY_DEPENDS}")
# The program's check for scripts runs on the library, which dpkg-shlibdeps
# finds among the files cpack packs, not on the system: the program's
# package names its own library's package itself (Package.cmake).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/\
${CPACK_TOPLEVEL_TAG}/DEB/${CPACK_PACKAGE_FILE_NAME}/library/${CPACK_LIBRARY_FOLDER}")
