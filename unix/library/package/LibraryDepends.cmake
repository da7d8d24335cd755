# Read by cpack when it packs (CPACK_PROJECT_CONFIG_FILE): the Depends of
# the library's package, found by dpkg-shlibdeps in the library as built, and
# what the library opens at run time.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
file(READ "${CPACK_LIBRARY_FILE}" library)
# dpkg-shlibdeps wants a control file where it runs; it reads nothing of it.
file(MAKE_DIRECTORY "${CPACK_LIBRARY_SCRATCH}/debian")
file(TOUCH "${CPACK_LIBRARY_SCRATCH}/debian/control")
execute_process(COMMAND dpkg-shlibdeps -O "-e${library}" WORKING_DIRECTORY "${CPACK_LIBRARY_SCRATCH}"
    RESULT_VARIABLE failed OUTPUT_VARIABLE found ERROR_VARIABLE error)
if(failed OR NOT found MATCHES "^shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of ${library}: ${error}")
endif()
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_LIBRARY_DEPENDS}")
# The program's check for scripts runs on the library, which dpkg-shlibdeps
# finds among the files cpack packs, not on the system: the program's
# package names its own library's package itself (Package.cmake).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/\
${CPACK_TOPLEVEL_TAG}/DEB/${CPACK_PACKAGE_FILE_NAME}/library/${CPACK_LIBRARY_FOLDER}")
