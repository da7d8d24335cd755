# The settings that brand a build, chosen with CMake cache variables of these
# names: the same on every platform, for the program, its resources and its
# packages.

# Names the executable, the package, the icon and the manual page, so that two
# publishers' branded builds install side by side.
set(UPDATE_CHECKER_NAME "update-checker" CACHE STRING
    "The name of the program's executable, package, icon and manual page")
if(NOT UPDATE_CHECKER_NAME MATCHES "^[a-z0-9][a-z0-9+.-]+$")
    message(FATAL_ERROR "UPDATE_CHECKER_NAME must be a Debian package name (lower-case letters, "
        "digits, '+', '-' and '.'), not '${UPDATE_CHECKER_NAME}'")
endif()

set(UPDATE_CHECKER_APP_ID "com.example.updatechecker" CACHE STRING
    "The program's AppStream id, in reverse-DNS form; also its desktop entry's name")
if(NOT UPDATE_CHECKER_APP_ID MATCHES "^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_-]*)+$")
    message(FATAL_ERROR "UPDATE_CHECKER_APP_ID must be a reverse-DNS id such as "
        "com.example.updatechecker, not '${UPDATE_CHECKER_APP_ID}'")
endif()

# The version of the release built, so that a publisher builds a checker for a
# release without editing the project: four numbers, as Windows' version
# resource holds them.
set(UPDATE_CHECKER_VERSION "${PROJECT_VERSION}" CACHE STRING
    "The build's version: four numbers from 0 to 65535, major.minor.release.build")
set(version_part "(0|[1-9][0-9]?[0-9]?[0-9]?[0-9]?)")
set(version_parts)
if(UPDATE_CHECKER_VERSION MATCHES
        "^${version_part}\\.${version_part}\\.${version_part}\\.${version_part}$")
    set(version_parts ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
endif()
foreach(number IN LISTS version_parts)
    if(number GREATER 65535)
        set(version_parts)
    endif()
endforeach()
if(NOT version_parts)
    message(FATAL_ERROR "UPDATE_CHECKER_VERSION must be four numbers from 0 to 65535, without "
        "leading zeros, joined by dots (such as 2.1.0.15), not '${UPDATE_CHECKER_VERSION}'")
endif()

set(UPDATE_CHECKER_TITLE "Update Checker" CACHE STRING "The program's title, in its caption")
include("${CMAKE_CURRENT_LIST_DIR}/BrandFolder.cmake")
set(UPDATE_CHECKER_SITE_NAME "www.example.com" CACHE STRING "The publisher's web-site name, in the caption")
# The project's own address is a placeholder that no publisher serves:
# scripts/run.sh starts a build that keeps it against the signed sample instead.
set(placeholder_info_url "http://www.example.com/update.txt")
set(UPDATE_CHECKER_INFO_URL "${placeholder_info_url}" CACHE STRING
    "The built-in address of the update-information file")
if(UPDATE_CHECKER_INFO_URL STREQUAL placeholder_info_url)
    set(UPDATE_CHECKER_OWN_ADDRESS OFF CACHE INTERNAL "The build has an address of its own")
else()
    set(UPDATE_CHECKER_OWN_ADDRESS ON CACHE INTERNAL "The build has an address of its own")
endif()
set(UPDATE_CHECKER_AUTHOR "Example Software" CACHE STRING "The author named in the about box")
set(UPDATE_CHECKER_MAIL "support@example.com" CACHE STRING "The contact mail address in the about box")
set(UPDATE_CHECKER_WEB_ADDRESS "https://www.example.com" CACHE STRING "The publisher's web address in the about box")

set(UPDATE_CHECKER_PUBLIC_KEYS "" CACHE STRING
    "The publisher's minisign public keys (the RW... line of each .pub file), separated by blanks; \
empty: update-information files are not verified")
set(UPDATE_CHECKER_SIGNATURE_MAX_AGE_DAYS 0 CACHE STRING
    "With public keys: the oldest signature believed, in days; 0: no limit")
include("${CMAKE_CURRENT_LIST_DIR}/PublicKeys.cmake")
public_key_list(PUBLIC_KEYS "${UPDATE_CHECKER_PUBLIC_KEYS}")
if(NOT UPDATE_CHECKER_SIGNATURE_MAX_AGE_DAYS MATCHES "^[0-9]+$" OR
        UPDATE_CHECKER_SIGNATURE_MAX_AGE_DAYS GREATER 36500)
    message(FATAL_ERROR "UPDATE_CHECKER_SIGNATURE_MAX_AGE_DAYS must be a number of days "
        "(0 for no limit), not '${UPDATE_CHECKER_SIGNATURE_MAX_AGE_DAYS}'")
endif()

set(UPDATE_CHECKER_CHECK_INTERVAL_HOURS 24 CACHE STRING
    "Automatic checks: the least time between two background checks, in hours")
if(NOT UPDATE_CHECKER_CHECK_INTERVAL_HOURS MATCHES "^[1-9][0-9]*$" OR
        UPDATE_CHECKER_CHECK_INTERVAL_HOURS GREATER 876000)
    message(FATAL_ERROR "UPDATE_CHECKER_CHECK_INTERVAL_HOURS must be a whole number of hours from 1 "
        "to 876000, not '${UPDATE_CHECKER_CHECK_INTERVAL_HOURS}'")
endif()

# The program's own section of the update-information file, which the
# publisher's tool writes by default too; named as the tool names sections.
set(UPDATE_CHECKER_SECTION "Update" CACHE STRING
    "The program's section of the update-information file, [name] ... [/name]")
string(ASCII 1 first_control)
string(ASCII 31 last_control)
string(LENGTH "${UPDATE_CHECKER_SECTION}" section_length)
if(section_length LESS 1 OR section_length GREATER 63 OR
        UPDATE_CHECKER_SECTION MATCHES "[][/${first_control}-${last_control}]")
    message(FATAL_ERROR "UPDATE_CHECKER_SECTION must be 1 to 63 characters without brackets, "
        "slashes or control characters, not '${UPDATE_CHECKER_SECTION}'")
endif()

option(UPDATE_CHECKER_PUBLISHER_TOOL
    "Install and package the publisher's tool, NAME-publish, beside the program" ON)

include("${CMAKE_CURRENT_LIST_DIR}/ReleaseSettings.cmake")

set(UPDATE_CHECKER_SCREENSHOT_URL "https://www.example.com/update-checker/window.png" CACHE STRING
    "Where software centres find the program's screenshot")

# write_build_settings(<file>): the settings in scope, as the header a window reads.
function(write_build_settings file)
    foreach(name IN ITEMS NAME APP_ID TITLE SITE_NAME INFO_URL AUTHOR MAIL WEB_ADDRESS SECTION)
        c_string_literal(${name}_LITERAL "${UPDATE_CHECKER_${name}}")
    endforeach()
    c_string_literal(PUBLIC_KEYS_LITERAL "${PUBLIC_KEYS}")
    set(SIGNATURE_MAX_AGE_DAYS "${UPDATE_CHECKER_SIGNATURE_MAX_AGE_DAYS}")
    set(VERSION "${UPDATE_CHECKER_VERSION}")
    set(CHECK_INTERVAL_HOURS "${UPDATE_CHECKER_CHECK_INTERVAL_HOURS}")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/BuildSettings.h.in" "${file}" @ONLY)
endfunction()
