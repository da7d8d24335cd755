# What each of cpack's Windows generators takes (CPACK_PROJECT_CONFIG_FILE):
# the installer installs what has no component of its own, leaving out the
# publisher's tool, which only the zip carries.
if(CPACK_GENERATOR STREQUAL "NSIS")
    string(REPLACE ";ALL;" ";Unspecified;" CPACK_INSTALL_CMAKE_PROJECTS
        "${CPACK_INSTALL_CMAKE_PROJECTS}")
endif()
