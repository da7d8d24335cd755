cmake_minimum_required(VERSION 3.25)
# Configures SOURCE_DIR in SCRATCH as a publisher's branded build
# (UPDATE_CHECKER_NAME, UPDATE_CHECKER_APP_ID, UPDATE_CHECKER_VERSION) and checks
# that the executable, the package, the icon, the manual page, the desktop entry
# and the settings folder take those names, so that two branded builds install
# side by side, and that the executable's stamp, the package, the changelog, the
# manual pages, the metainfo and the User-Agent carry that version. A version
# that is not four numbers from 0 to 65535 is refused.
include("${CMAKE_CURRENT_LIST_DIR}/../support/BrandedBuild.cmake")
foreach(version IN ITEMS 1.2.3 1.2.3.65536 a.b.c.d 01.2.3.4)
    refused("UPDATE_CHECKER_VERSION must be four numbers from 0 to 65535.*'${version}'"
        -DUPDATE_CHECKER_VERSION=${version})
endforeach()
configure_branded(-DUPDATE_CHECKER_NAME=acme-updater -DUPDATE_CHECKER_APP_ID=com.acme.Updater
    -DUPDATE_CHECKER_VERSION=3.1.65535.17)

expect(app/com.acme.Updater.desktop "\nExec=acme-updater\nIcon=acme-updater\n")
expect(app/com.acme.Updater.metainfo.xml
    "desktop-id\">com.acme.Updater.desktop<.*<icon type=\"stock\">acme-updater<.*<binary>acme-updater<")
expect(app/com.acme.Updater.metainfo.xml "<release version=\"3.1.65535.17\"")
expect(app/acme-updater.1 "^\\.TH acme-updater 1 \"[^\"]*\" \"3.1.65535.17\"")
expect(publish-tool/acme-updater-publish.1 "^\\.TH acme-updater-publish 1 \"[^\"]*\" \"3.1.65535.17\"")
expect(app/changelog "^acme-updater \\(3.1.65535.17\\)")
# (3 << 16) | 1 and (65535 << 16) | 17
expect(app/update-checker_version_stamp.cpp "MakeVersionNote\\(196609u, 4294901777u\\)")
expect(CPackConfig.cmake "set\\(CPACK_PACKAGE_NAME \"acme-updater\"\\)")
expect(CPackConfig.cmake "set\\(CPACK_PACKAGE_VERSION \"3.1.65535.17\"\\)")
expect(headers/settings/check/BuildSettings.h
    "kName\\[\\] = \"acme-updater\";.*kAppId\\[\\] = \"com.acme.Updater\";.*kVersion\\[\\] = \"3.1.65535.17\";")
file(READ "${SCRATCH}/app/cmake_install.cmake" install_script)
foreach(installed IN ITEMS "/bin/acme-updater\"" "RENAME \"acme-updater.svg\"" "/acme-updater.1.gz\""
        "/share/doc/acme-updater\"")
    string(FIND "${install_script}" "${installed}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the branded build does not install ${installed}")
    endif()
endforeach()
