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

set(UPDATE_CHECKER_TITLE "Update Checker" CACHE STRING "The program's title, in its caption")
set(UPDATE_CHECKER_SITE_NAME "www.example.com" CACHE STRING "The publisher's web-site name, in the caption")
set(UPDATE_CHECKER_INFO_URL "http://www.example.com/update.txt" CACHE STRING
    "The built-in address of the update-information file")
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

set(UPDATE_CHECKER_SCREENSHOT_URL "https://www.example.com/update-checker/window.png" CACHE STRING
    "Where software centres find the program's screenshot")

# write_build_settings(<file>): the settings in scope, as the header a window reads.
function(write_build_settings file)
    foreach(name IN ITEMS NAME APP_ID TITLE SITE_NAME INFO_URL AUTHOR MAIL WEB_ADDRESS)
        c_string_literal(${name}_LITERAL "${UPDATE_CHECKER_${name}}")
    endforeach()
    c_string_literal(PUBLIC_KEYS_LITERAL "${PUBLIC_KEYS}")
    set(SIGNATURE_MAX_AGE_DAYS "${UPDATE_CHECKER_SIGNATURE_MAX_AGE_DAYS}")
    set(CHECK_INTERVAL_HOURS "${UPDATE_CHECKER_CHECK_INTERVAL_HOURS}")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/BuildSettings.h.in" "${file}" @ONLY)
endfunction()
