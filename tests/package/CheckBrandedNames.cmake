cmake_minimum_required(VERSION 3.25)
# Configures SOURCE_DIR in SCRATCH as a publisher's branded build
# (UPDATE_CHECKER_NAME, UPDATE_CHECKER_APP_ID) and checks that the executable,
# the package, the icon, the manual page, the desktop entry and the settings
# folder take those names, so that two branded builds install side by side.
include("${CMAKE_CURRENT_LIST_DIR}/../support/BrandedBuild.cmake")
configure_branded(-DUPDATE_CHECKER_NAME=acme-updater -DUPDATE_CHECKER_APP_ID=com.acme.Updater)

expect(app/com.acme.Updater.desktop "\nExec=acme-updater\nIcon=acme-updater\n")
expect(app/com.acme.Updater.metainfo.xml
    "desktop-id\">com.acme.Updater.desktop<.*<icon type=\"stock\">acme-updater<.*<binary>acme-updater<")
expect(app/acme-updater.1 "^\\.TH acme-updater 1 ")
expect(app/changelog "^acme-updater \\(")
expect(CPackConfig.cmake "set\\(CPACK_PACKAGE_NAME \"acme-updater\"\\)")
expect(headers/settings/check/BuildSettings.h
    "kName\\[\\] = \"acme-updater\";.*kAppId\\[\\] = \"com.acme.Updater\";")
file(READ "${SCRATCH}/app/cmake_install.cmake" install_script)
foreach(installed IN ITEMS "/bin/acme-updater\"" "RENAME \"acme-updater.svg\"" "/acme-updater.1.gz\""
        "/share/doc/acme-updater\"")
    string(FIND "${install_script}" "${installed}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the branded build does not install ${installed}")
    endif()
endforeach()
