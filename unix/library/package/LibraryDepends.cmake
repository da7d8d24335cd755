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
