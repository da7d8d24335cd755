# The release built, as the package's changelog, the AppStream metainfo and the
# manual pages tell it: its day and what changed in it, so that a publisher's
# release says its own.
set(UPDATE_CHECKER_RELEASE_DATE 2026-12-15 CACHE STRING "The day of the release built, yyyy-MM-dd")
set(UPDATE_CHECKER_RELEASE_NOTES "First release." CACHE STRING
    "What changed in the release built, one item each, separated by semicolons")

set(release_day_valid OFF)
if(UPDATE_CHECKER_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    set(release_day_text "${CMAKE_MATCH_3}")
    # Without leading zeros, which math() would read as octal.
    math(EXPR release_year "1${CMAKE_MATCH_1} - 10000")
    math(EXPR release_month "1${CMAKE_MATCH_2} - 100")
    math(EXPR release_day "1${CMAKE_MATCH_3} - 100")
    set(days_in_month 31 28 31 30 31 30 31 31 30 31 30 31)
    math(EXPR by_4 "${release_year} % 4")
    math(EXPR by_100 "${release_year} % 100")
    math(EXPR by_400 "${release_year} % 400")
    if((by_4 EQUAL 0 AND NOT by_100 EQUAL 0) OR by_400 EQUAL 0)
        list(REMOVE_AT days_in_month 1)
        list(INSERT days_in_month 1 29)
    endif()
    if(release_year GREATER_EQUAL 1970 AND release_month GREATER_EQUAL 1 AND release_month LESS_EQUAL 12)
        math(EXPR month_index "${release_month} - 1")
        list(GET days_in_month ${month_index} month_days)
        if(release_day GREATER_EQUAL 1 AND release_day LESS_EQUAL month_days)
            set(release_day_valid ON)
        endif()
    endif()
endif()
if(NOT release_day_valid)
    message(FATAL_ERROR "UPDATE_CHECKER_RELEASE_DATE must be a day of the calendar from 1970 on, "
        "yyyy-MM-dd (such as 2027-03-01), not '${UPDATE_CHECKER_RELEASE_DATE}'")
endif()

string(ASCII 1 first_control)
string(ASCII 31 last_control)
if(UPDATE_CHECKER_RELEASE_NOTES MATCHES "(^|;) *(;|$)" OR
        UPDATE_CHECKER_RELEASE_NOTES MATCHES "[${first_control}-${last_control}]")
    message(FATAL_ERROR "UPDATE_CHECKER_RELEASE_NOTES must be one or more lines of text, "
        "separated by semicolons, not '${UPDATE_CHECKER_RELEASE_NOTES}'")
endif()

# The day as Debian's changelog writes it (RFC 5322), its weekday by Sakamoto's
# method, at noon UTC.
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
list(GET month_offsets ${month_index} month_offset)
set(weekday_year ${release_year})
if(release_month LESS 3)
    math(EXPR weekday_year "${release_year} - 1")
endif()
math(EXPR weekday "(${weekday_year} + ${weekday_year} / 4 - ${weekday_year} / 100 + \
${weekday_year} / 400 + ${month_offset} + ${release_day}) % 7")
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekdays ${weekday} weekday_name)
list(GET months ${month_index} month_name)
set(UPDATE_CHECKER_CHANGELOG_DATE
    "${weekday_name}, ${release_day_text} ${month_name} ${release_year} 12:00:00 +0000")
