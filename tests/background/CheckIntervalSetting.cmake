cmake_minimum_required(VERSION 3.25)
# Configures SOURCE_DIR in SCRATCH with UPDATE_CHECKER_CHECK_INTERVAL_HOURS set:
# a whole number of hours reaches the program's settings; anything else stops
# the configure step with a message that names the setting.
include("${CMAKE_CURRENT_LIST_DIR}/../support/BrandedBuild.cmake")
configure_branded(-DUPDATE_CHECKER_CHECK_INTERVAL_HOURS=168)
expect(headers/settings/check/BuildSettings.h "kCheckIntervalHours = 168;")

foreach(refused IN ITEMS 0 -1 1.5 24h 024 876001)
    file(REMOVE_RECURSE "${SCRATCH}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH}" -DBUILD_TESTING=OFF
            -DUPDATE_CHECKER_CHECK_INTERVAL_HOURS=${refused}
        OUTPUT_QUIET ERROR_VARIABLE error RESULT_VARIABLE failed)
    if(NOT failed OR NOT error MATCHES "UPDATE_CHECKER_CHECK_INTERVAL_HOURS must be")
        message(FATAL_ERROR "the interval '${refused}' was not refused:\n${error}")
    endif()
endforeach()
