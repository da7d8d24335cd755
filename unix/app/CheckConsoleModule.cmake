cmake_minimum_required(VERSION 3.25)
# Checks that the console's module (MODULE), which --check loads, needs no Qt
# at all: it is a client of the library (libupdatechecker), which needs none
# either.
execute_process(COMMAND "${READELF}" -d "${MODULE}" OUTPUT_VARIABLE dynamic
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${READELF} cannot read ${MODULE}")
endif()
if(NOT dynamic MATCHES "NEEDED[^\n]*libupdatechecker\\.so")
    message(FATAL_ERROR "the console's module does not load libupdatechecker: the check read nothing")
endif()
if(dynamic MATCHES "NEEDED[^\n]*(libQt6[A-Za-z]*)")
    message(FATAL_ERROR "the console's module loads ${CMAKE_MATCH_1}, which --check has no use for")
endif()
