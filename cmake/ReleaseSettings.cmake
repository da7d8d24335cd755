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
# The changelog and the metainfo are UTF-8, and an XML reader refuses the whole
# metainfo for one byte that is not: the notes are refused instead. What is
# left once every well-formed sequence of two to four bytes is taken out must
# hold no byte above 127 (overlong forms and surrogates are not well-formed).
foreach(code IN ITEMS 128 143 144 159 160 191 194 223 224 225 236 237 238 239 240 241 243 244 255)
    string(ASCII ${code} byte_${code})
endforeach()
set(continuation "[${byte_128}-${byte_191}]")
string(JOIN "|" utf8_sequence
    "[${byte_194}-${byte_223}]${continuation}"
    "${byte_224}[${byte_160}-${byte_191}]${continuation}"
    "[${byte_225}-${byte_236}${byte_238}${byte_239}]${continuation}${continuation}"
    "${byte_237}[${byte_128}-${byte_159}]${continuation}"
    "${byte_240}[${byte_144}-${byte_191}]${continuation}${continuation}"
    "[${byte_241}-${byte_243}]${continuation}${continuation}${continuation}"
    "${byte_244}[${byte_128}-${byte_143}]${continuation}${continuation}")
string(REGEX REPLACE "${utf8_sequence}" "" notes_beyond_utf8 "${UPDATE_CHECKER_RELEASE_NOTES}")
if(notes_beyond_utf8 MATCHES "[${byte_128}-${byte_255}]")
    message(FATAL_ERROR "UPDATE_CHECKER_RELEASE_NOTES must be UTF-8 text, "
        "not '${UPDATE_CHECKER_RELEASE_NOTES}'")
endif()

# The notes' items, as the text between each two semicolons says them. A CMake
# list would keep a semicolon after a backslash or between brackets in one
# item ("Reads a[0;Faster]" as one), so each of the three stands for itself in
# a control character, which the notes cannot hold, until
# release_note_item(<out> <item>) gives an item of the list back as written.
string(ASCII 1 note_open_bracket)
string(ASCII 2 note_close_bracket)
string(ASCII 3 note_backslash)
string(REPLACE "[" "${note_open_bracket}" UPDATE_CHECKER_RELEASE_NOTE_ITEMS
    "${UPDATE_CHECKER_RELEASE_NOTES}")
string(REPLACE "]" "${note_close_bracket}" UPDATE_CHECKER_RELEASE_NOTE_ITEMS
    "${UPDATE_CHECKER_RELEASE_NOTE_ITEMS}")
string(REPLACE "\\" "${note_backslash}" UPDATE_CHECKER_RELEASE_NOTE_ITEMS
    "${UPDATE_CHECKER_RELEASE_NOTE_ITEMS}")
function(release_note_item out item)
    string(REPLACE "${note_open_bracket}" "[" item "${item}")
    string(REPLACE "${note_close_bracket}" "]" item "${item}")
    string(REPLACE "${note_backslash}" "\\" item "${item}")
    set(${out} "${item}" PARENT_SCOPE)
endfunction()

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
