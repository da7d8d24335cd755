# cmake -DLIBRARY=<shared library> -DNM=<nm> -DSYMBOLS=<symbols file> -P CheckExports.cmake
# Fails unless every symbol the library defines for others is uc_'s, its
# SONAME is libupdatechecker-qt.so.0, and the Debian package's symbols file
# names exactly what it exports, so that a host's package depends on the
# library's version that brought what it calls.
execute_process(COMMAND "${NM}" -D --defined-only --format=posix "${LIBRARY}"
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm cannot read ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(exported)
foreach(line IN LISTS lines)
    string(REGEX MATCH "^[^ ]+" name "${line}")
    if(name AND NOT name MATCHES "^uc_")
        message(FATAL_ERROR "${LIBRARY} exports ${name}")
    endif()
    if(name MATCHES "^uc_")
        list(APPEND exported "${name}")
    endif()
endforeach()
if(NOT exported STREQUAL "uc_show_window")
    message(FATAL_ERROR "${LIBRARY} exports '${exported}', not uc_show_window alone")
endif()
execute_process(COMMAND objdump -p "${LIBRARY}" OUTPUT_VARIABLE head)
if(NOT head MATCHES "SONAME +libupdatechecker-qt\\.so\\.0\n")
    message(FATAL_ERROR "${LIBRARY} is not named libupdatechecker-qt.so.0")
endif()
# The symbols file names each function unversioned (@Base), as the version
# script gives none.
file(STRINGS "${SYMBOLS}" listed REGEX "^ ")
list(TRANSFORM listed REPLACE "^ ([^ ]+) .*" "\\1")
list(TRANSFORM exported APPEND "@Base" OUTPUT_VARIABLE expected)
if(NOT listed STREQUAL expected)
    message(FATAL_ERROR "${SYMBOLS} lists '${listed}', not what ${LIBRARY} exports: '${expected}'")
endif()
