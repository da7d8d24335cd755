cmake_minimum_required(VERSION 3.25)
# Makes each locale of LOCALES (such as "de_DE.UTF-8") in FOLDER with localedef,
# from the system's locale sources (Debian's "locales").
file(MAKE_DIRECTORY "${FOLDER}")
foreach(locale IN LISTS LOCALES)
    if(EXISTS "${FOLDER}/${locale}/LC_TIME")
        continue()
    endif()
    string(REGEX REPLACE "\\..*" "" language "${locale}")
    execute_process(COMMAND localedef -i ${language} -f UTF-8 "${FOLDER}/${locale}"
        RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(NOT EXISTS "${FOLDER}/${locale}/LC_TIME")
        message(FATAL_ERROR "localedef cannot make ${locale} (${failed})")
    endif()
endforeach()
