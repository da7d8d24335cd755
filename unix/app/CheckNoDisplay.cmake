cmake_minimum_required(VERSION 3.25)
# Starts PROGRAM where there is no display, and where the display named cannot
# be reached: each time the line that says so on standard error and exit
# status 1. A platform that cannot start for another reason gets Qt's own
# message and no such line; a platform chosen with -platform needs no display.
set(no_desktop "needs a graphical desktop: [^\n]+DISPLAY[^\n]+\n$")
foreach(display IN ITEMS "" ":987")
    execute_process(
        COMMAND env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=${display} "${PROGRAM}"
        RESULT_VARIABLE status ERROR_VARIABLE error TIMEOUT 30)
    if(NOT status EQUAL 1)
        message(FATAL_ERROR "DISPLAY='${display}': exit status ${status}, not 1\n${error}")
    endif()
    if(NOT error MATCHES "${no_desktop}")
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

execute_process(COMMAND env -u WAYLAND_DISPLAY DISPLAY=:987 QT_QPA_PLATFORM=no-such-plugin "${PROGRAM}"
    RESULT_VARIABLE status ERROR_VARIABLE error TIMEOUT 30)
if(NOT status EQUAL 1 OR NOT error MATCHES "no Qt platform plugin could be initialized"
        OR error MATCHES "${no_desktop}")
    message(FATAL_ERROR "a missing platform plugin: exit status ${status}, and standard error does "
        "not give Qt's message alone:\n${error}")
endif()

# The probe prints the window's fields once it is shown, and ends the program.
execute_process(
    COMMAND env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DISPLAY ASAN_OPTIONS=verify_asan_link_order=0
        "${PRELOAD}" "${PROBE}" "${PROGRAM}" -platform offscreen
    RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE error TIMEOUT 30)
if(NOT status EQUAL 0 OR NOT shown MATCHES "LabeledEdit4=")
    message(FATAL_ERROR "-platform offscreen without a display: exit status ${status}, "
        "and the window was not shown:\n${shown}${error}")
endif()
