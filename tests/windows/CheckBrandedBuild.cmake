cmake_minimum_required(VERSION 3.25)
# Configures SOURCE_DIR in SCRATCH as a publisher's branded Windows build (with
# the libraries built for Windows in LIBRARIES) and checks that the program,
# its version resource, its window's settings and its installer take the
# publisher's names, version and section, and that the zip can leave the
# publisher's tool out.
include("${CMAKE_CURRENT_LIST_DIR}/../support/BrandedBuild.cmake")
configure_branded("-DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/MinGW.cmake"
    "-DUPDATE_CHECKER_WINDOWS_LIBRARIES=${LIBRARIES}"
    -DUPDATE_CHECKER_NAME=acme-updater "-DUPDATE_CHECKER_TITLE=Acme Updater"
    "-DUPDATE_CHECKER_AUTHOR=Acme Ltd" -DUPDATE_CHECKER_SITE_NAME=www.acme.test
    -DUPDATE_CHECKER_INFO_URL=http://www.acme.test/update.txt
    -DUPDATE_CHECKER_SIGNATURE_MAX_AGE_DAYS=30 -DUPDATE_CHECKER_VERSION=3.1.65535.17
    "-DUPDATE_CHECKER_SECTION=Acme Updater" -DUPDATE_CHECKER_PUBLISHER_TOOL=OFF)

expect(headers/settings/check/BuildSettings.h
    "kName\\[\\] = \"acme-updater\";.*kVersion\\[\\] = \"3.1.65535.17\";.*kTitle\\[\\] = \"Acme Updater\";.*kSiteName\\[\\] = \"www.acme.test\";.*kInfoFileUrl\\[\\] = \"http://www.acme.test/update.txt\";.*kSectionName\\[\\] = \"Acme Updater\";.*kAuthor\\[\\] = \"Acme Ltd\";.*kSignatureMaxAgeDays = 30;")
expect(windows/program_version.rc
    "\nFILEVERSION 3,1,65535,17\nPRODUCTVERSION 3,1,65535,17\n.*\"CompanyName\", \"Acme Ltd\".*\"FileDescription\", \"Acme Updater\".*\"FileVersion\", \"3.1.65535.17\".*\"OriginalFilename\", \"acme-updater.exe\".*\"ProductVersion\", \"3.1.65535.17\"")
expect(CPackConfig.cmake "set\\(CPACK_PACKAGE_NAME \"acme-updater\"\\)")
expect(CPackConfig.cmake "set\\(CPACK_PACKAGE_FILE_NAME \"acme-updater-3.1.65535.17-win64\"\\)")
expect(CPackConfig.cmake "set\\(CPACK_PACKAGE_VERSION \"3.1.65535.17\"\\)")
expect(CPackConfig.cmake "set\\(CPACK_PACKAGE_INSTALL_DIRECTORY \"Acme Updater\"\\)")
expect(CPackConfig.cmake "set\\(CPACK_PACKAGE_VENDOR \"Acme Ltd\"\\)")
expect(CPackConfig.cmake "set\\(CPACK_PACKAGE_EXECUTABLES \"acme-updater;Acme Updater\"\\)")
expect(cmake_install.cmake "acme-updater.exe")
# The brand leaves the publisher's tool out of the zip.
file(READ "${SCRATCH}/cmake_install.cmake" install_script)
if(install_script MATCHES "acme-updater-publish")
    message(FATAL_ERROR "the build without the publisher's tool installs it:\n${install_script}")
endif()
