cmake_minimum_required(VERSION 3.25)
# Checks that the console's module (MODULE), which --check loads, needs none of
# the window's libraries: a script's check loads Qt Core and no more of Qt.
execute_process(COMMAND "${READELF}" -d "${MODULE}" OUTPUT_VARIABLE dynamic
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${READELF} cannot read ${MODULE}")
endif()
if(NOT dynamic MATCHES "NEEDED[^\n]*libQt6Core")
    message(FATAL_ERROR "the console's module does not load Qt Core: the check read nothing")
endif()
foreach(library IN ITEMS Qt6Widgets Qt6Gui Qt6DBus)
    if(dynamic MATCHES "NEEDED[^\n]*lib${library}")
        message(FATAL_ERROR "the console's module loads lib${library}, which --check has no use for")
    endif()
endforeach()
