cmake_minimum_required(VERSION 3.25)
# Configures SOURCE_DIR in SCRATCH as a publisher's branded build
# (UPDATE_CHECKER_NAME, UPDATE_CHECKER_APP_ID) and checks that the executable,
# the package, the icon, the manual page, the desktop entry and the settings
# folder take those names, so that two branded builds install side by side.
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH}" -DBUILD_TESTING=OFF
        -DUPDATE_CHECKER_NAME=acme-updater -DUPDATE_CHECKER_APP_ID=com.acme.Updater
    OUTPUT_QUIET ERROR_VARIABLE error RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "the branded build does not configure:\n${error}")
endif()

function(expect file pattern)
    file(READ "${SCRATCH}/${file}" text)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "${file} does not match '${pattern}':\n${text}")
    endif()
endfunction()
expect(app/com.acme.Updater.desktop "\nExec=acme-updater\nIcon=acme-updater\n")
expect(app/com.acme.Updater.metainfo.xml
    "desktop-id\">com.acme.Updater.desktop<.*<icon type=\"stock\">acme-updater<.*<binary>acme-updater<")
expect(app/acme-updater.1 "^\\.TH acme-updater 1 ")
expect(app/changelog "^acme-updater \\(")
expect(CPackConfig.cmake "set\\(CPACK_PACKAGE_NAME \"acme-updater\"\\)")
expect(headers/ui-settings/unix/ui/BuildSettings.h
    "kName\\[\\] = \"acme-updater\";.*kAppId\\[\\] = \"com.acme.Updater\";")
file(READ "${SCRATCH}/app/cmake_install.cmake" install_script)
foreach(installed IN ITEMS "/bin/acme-updater\"" "RENAME \"acme-updater.svg\"" "/acme-updater.1.gz\""
        "/share/doc/acme-updater\"")
    string(FIND "${install_script}" "${installed}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the branded build does not install ${installed}")
    endif()
endforeach()
