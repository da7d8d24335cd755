cmake_minimum_required(VERSION 3.25)
# Starts PROGRAM where there is no display: the line that says how to name one
# on standard error, and exit status 1. Where a display is named but cannot be
# used, or a platform cannot start for another reason, Qt's own message says
# why, and the line does not follow: the user has named a display already. A
# platform chosen with -platform needs no display.
set(no_desktop "needs a graphical desktop: [^\n]+DISPLAY[^\n]+\n$")
execute_process(
    COMMAND env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY= "${PROGRAM}"
    RESULT_VARIABLE status ERROR_VARIABLE error TIMEOUT 30)
if(NOT status EQUAL 1 OR NOT error MATCHES "${no_desktop}")
    message(FATAL_ERROR "DISPLAY='': exit status ${status}, not 1, or standard error does not "
        "end in the line that says why:\n${error}")
endif()
foreach(display IN ITEMS "DISPLAY=:987" "WAYLAND_DISPLAY=no-compositor-here")
    execute_process(
        COMMAND env -u WAYLAND_DISPLAY -u DISPLAY -u QT_QPA_PLATFORM
            XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR} ${display} "${PROGRAM}"
        RESULT_VARIABLE status ERROR_VARIABLE error TIMEOUT 30)
    if(NOT status EQUAL 1 OR NOT error MATCHES "no Qt platform plugin could be initialized"
            OR error MATCHES "needs a graphical desktop")
        message(FATAL_ERROR "${display} that cannot be reached: exit status ${status}, and "
            "standard error does not give Qt's message alone:\n${error}")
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
