# What each of cpack's Windows generators takes (CPACK_PROJECT_CONFIG_FILE):
# the installer installs what has no component of its own, leaving out the
# publisher's tool and the library, which only the zip carries.
if(CPACK_GENERATOR STREQUAL "NSIS")
    string(REPLACE ";ALL;" ";Unspecified;" CPACK_INSTALL_CMAKE_PROJECTS
        "${CPACK_INSTALL_CMAKE_PROJECTS}")
endif()

# The staged files are signed and given the commit's time; with the
# publisher's certificate (cmake/Authenticode.cmake), NSIS has the uninstaller
# signed before it packs it and the installer once made.
set(CPACK_PRE_BUILD_SCRIPTS "${CPACK_UPDATE_CHECKER_STAGE_SCRIPT}")
if(CPACK_UPDATE_CHECKER_SIGNING_CERT AND CPACK_GENERATOR STREQUAL "NSIS")
    set(command "")
    foreach(argument IN ITEMS "${CPACK_UPDATE_CHECKER_CMAKE}" "-DFILE=%1"
            "-DCPACK_UPDATE_CHECKER_SIGNING_CERT=${CPACK_UPDATE_CHECKER_SIGNING_CERT}"
            "-DCPACK_UPDATE_CHECKER_SIGNING_KEY=${CPACK_UPDATE_CHECKER_SIGNING_KEY}"
            "-DCPACK_UPDATE_CHECKER_SIGNING_PASSFILE=${CPACK_UPDATE_CHECKER_SIGNING_PASSFILE}"
            "-DCPACK_UPDATE_CHECKER_TIMESTAMP_URL=${CPACK_UPDATE_CHECKER_TIMESTAMP_URL}"
            -P "${CPACK_UPDATE_CHECKER_SIGN_SCRIPT}")
        # NSIS hands the line to the shell inside a string of its own.
        if(argument MATCHES "[\"'`$\\\\]")
            message(FATAL_ERROR "Signing the installer cannot pass on: ${argument}")
        endif()
        string(APPEND command " \"${argument}\"")
    endforeach()
    # NSIS stops if the signing fails.
    string(APPEND CPACK_NSIS_DEFINES "\n!uninstfinalize '${command}' = 0"
        "\n!finalize '${command}' = 0")
endif()
