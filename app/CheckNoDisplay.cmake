cmake_minimum_required(VERSION 3.25)
# Starts PROGRAM where there is no display, and where the display named cannot
# be reached: each time one line on standard error and exit status 1.
foreach(display IN ITEMS "" ":987")
    execute_process(
        COMMAND env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=${display} "${PROGRAM}"
        RESULT_VARIABLE status ERROR_VARIABLE error TIMEOUT 30)
    if(NOT status EQUAL 1)
        message(FATAL_ERROR "DISPLAY='${display}': exit status ${status}, not 1\n${error}")
    endif()
    if(NOT error MATCHES "update-checker needs a graphical desktop: [^\n]+DISPLAY[^\n]+\n$")
        message(FATAL_ERROR "DISPLAY='${display}': standard error does not end in the line that says why:\n${error}")
    endif()
endforeach()
execute_process(COMMAND env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DISPLAY "${PROGRAM}"
    ERROR_VARIABLE error TIMEOUT 30)
string(REGEX MATCHALL "\n" lines "${error}")
list(LENGTH lines count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "without a display, standard error has ${count} lines, not one:\n${error}")
endif()
