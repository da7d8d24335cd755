cmake_minimum_required(VERSION 3.25)
# Configures SOURCE_DIR in SCRATCH with the settings a publisher's release
# needs and checks where each lands: the section name in the program and the
# publisher's tool, the release's day and changes in the changelog, the
# metainfo and the manual pages, and a package that leaves the publisher's tool
# out. Values that readers would misread are refused. A build folder keeps its
# brand: another brand configured in it is refused, and the folder keeps its
# settings.
include("${CMAKE_CURRENT_LIST_DIR}/../support/BrandedBuild.cmake")
foreach(section IN ITEMS "" "Acme]" "[Acme" "Acme/Updater" "Acme\tUpdater"
        "0123456789012345678901234567890123456789012345678901234567890123")
    refused("UPDATE_CHECKER_SECTION must be 1 to 63 characters without brackets"
        "-DUPDATE_CHECKER_SECTION=${section}")
endforeach()
foreach(day IN ITEMS 2027-02-29 2028-02-30 2027-13-01 2027-00-10 2027-04-31 27-1-1 1969-12-31
        2027-1-01)
    refused("UPDATE_CHECKER_RELEASE_DATE must be a day.*'${day}'" "-DUPDATE_CHECKER_RELEASE_DATE=${day}")
endforeach()
foreach(notes IN ITEMS "" " " "Faster\nSigned")
    refused("UPDATE_CHECKER_RELEASE_NOTES must be one or more lines of text"
        "-DUPDATE_CHECKER_RELEASE_NOTES=${notes}")
endforeach()
# Latin-1's é; the lead byte of a sequence cut short; an overlong "/"; a
# surrogate; a code point beyond U+10FFFF.
string(ASCII 233 latin1_e)
string(ASCII 226 130 cut_short)
string(ASCII 192 175 overlong)
string(ASCII 237 160 128 surrogate)
string(ASCII 244 144 128 128 beyond)
foreach(bytes IN ITEMS latin1_e cut_short overlong surrogate beyond)
    refused("UPDATE_CHECKER_RELEASE_NOTES must be UTF-8 text"
        "-DUPDATE_CHECKER_RELEASE_NOTES=Caf${${bytes}}")
endforeach()
# An empty item, which a list of arguments would drop before it reached CMake.
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH}-refused" -DBUILD_TESTING=OFF
    [[-DUPDATE_CHECKER_RELEASE_NOTES=Faster; ;Signed]] OUTPUT_QUIET ERROR_VARIABLE error RESULT_VARIABLE failed)
file(REMOVE_RECURSE "${SCRATCH}-refused")
if(NOT failed OR NOT error MATCHES "UPDATE_CHECKER_RELEASE_NOTES must be one or more lines of text")
    message(FATAL_ERROR "release notes with an empty item were not refused:\n${error}")
endif()

# Written out, as a list of arguments would split the notes at their semicolon.
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH}" -DBUILD_TESTING=OFF
    "-DUPDATE_CHECKER_SECTION=Acme Updater" -DUPDATE_CHECKER_RELEASE_DATE=2028-02-29
    [[-DUPDATE_CHECKER_RELEASE_NOTES=Checks <faster> & signs;Keeps the user's settings;Reads a[0;Keeps C:\;Is café] ✓]]
    -DUPDATE_CHECKER_PUBLISHER_TOOL=OFF OUTPUT_QUIET ERROR_VARIABLE error RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "the publisher's build does not configure:\n${error}")
endif()
expect(headers/settings/check/BuildSettings.h "kSectionName\\[\\] = \"Acme Updater\";")
# 29 February 2028 is a Tuesday.
expect(app/changelog "\n\n  \\* Checks <faster> & signs\n  \\* Keeps the user's settings\n  \\* Reads a\\[0\n  \\* Keeps C:\\\\\n  \\* Is café\\] ✓\n\n -- [^\n]*  Tue, 29 Feb 2028 12:00:00 \\+0000\n$")
expect(app/com.example.updatechecker.metainfo.xml "<release version=\"1.0.0.0\" date=\"2028-02-29\">\n      <description>\n        <ul>\n          <li>Checks &lt;faster&gt; &amp; signs</li>\n          <li>Keeps the user's settings</li>\n          <li>Reads a\\[0</li>\n          <li>Keeps C:\\\\</li>\n          <li>Is café\\] ✓</li>\n        </ul>")
expect(app/update-checker.1 "^\\.TH update-checker 1 \"2028-02-29\"")
execute_process(COMMAND appstreamcli validate --no-net --pedantic
    "${SCRATCH}/app/com.example.updatechecker.metainfo.xml" OUTPUT_VARIABLE report RESULT_VARIABLE invalid)
if(invalid)
    message(FATAL_ERROR "the metainfo with the publisher's release is not valid:\n${report}")
endif()
file(READ "${SCRATCH}/publish-tool/cmake_install.cmake" install_script)
if(install_script MATCHES "update-checker-publish")
    message(FATAL_ERROR "the build without the publisher's tool installs it:\n${install_script}")
endif()
file(READ "${SCRATCH}/CPackConfig.cmake" package)
if(package MATCHES "update-checker-publish")
    message(FATAL_ERROR "the package without the publisher's tool describes it")
endif()

# Another brand in the same folder.
foreach(setting IN ITEMS "UPDATE_CHECKER_TITLE=Acme Updater" UPDATE_CHECKER_NAME=acme-updater
        UPDATE_CHECKER_APP_ID=com.acme.Updater)
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH}" "-D${setting}"
        OUTPUT_QUIET ERROR_VARIABLE error RESULT_VARIABLE failed)
    string(REPLACE "\n" " " error "${error}")
    string(REGEX REPLACE " +" " " error "${error}")
    if(NOT failed OR NOT error MATCHES "holds the build of update-checker .*a folder of its own")
        message(FATAL_ERROR "another brand (${setting}) was configured in the folder of another:\n${error}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH}"
        OUTPUT_QUIET ERROR_VARIABLE error RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "the folder does not configure as its own brand again:\n${error}")
    endif()
    expect(headers/settings/check/BuildSettings.h
        "kName\\[\\] = \"update-checker\";.*kAppId\\[\\] = \"com.example.updatechecker\";.*kTitle\\[\\] = \"Update Checker\";.*kSectionName\\[\\] = \"Acme Updater\";")
endforeach()
