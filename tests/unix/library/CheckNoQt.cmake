cmake_minimum_required(VERSION 3.25)
# Checks that the library (LIBRARY) needs no Qt library: a host without Qt
# loads none.
execute_process(COMMAND "${READELF}" -d "${LIBRARY}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed OR NOT dynamic MATCHES "NEEDED")
    message(FATAL_ERROR "${READELF} cannot read ${LIBRARY}")
endif()
if(dynamic MATCHES "NEEDED[^\n]*(libQt[^]\n]*)")
    message(FATAL_ERROR "the library loads ${CMAKE_MATCH_1}, which a host without Qt lacks")
endif()
