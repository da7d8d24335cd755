cmake_minimum_required(VERSION 3.25)
# Installs the build into PREFIX and checks that a desktop finds the program,
# and the publisher's tool with PUBLISHER_TOOL.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cmake --install failed")
endif()
set(tool_files bin/${NAME}-publish share/man/man1/${NAME}-publish.1.gz)
if(NOT PUBLISHER_TOOL)
    set(tool_files)
endif()
foreach(file IN ITEMS bin/${NAME} ${MODULE} ${CONSOLE_MODULE} ${tool_files} share/applications/${APP_ID}.desktop
        share/icons/hicolor/scalable/apps/${NAME}.svg share/metainfo/${APP_ID}.metainfo.xml
        share/man/man1/${NAME}.1.gz share/doc/${NAME}/copyright share/doc/${NAME}/changelog.gz)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "${file} is not installed")
    endif()
endforeach()
file(STRINGS "${PREFIX}/share/applications/${APP_ID}.desktop" entry)
if(NOT "Exec=${NAME}" IN_LIST entry OR NOT "Icon=${NAME}" IN_LIST entry)
    message(FATAL_ERROR "the desktop entry does not start the installed program")
endif()
# The installed program finds its desktop's module where it was installed.
execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY "${PREFIX}/bin/${NAME}" --check --address ""
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error TIMEOUT 30)
if(NOT status EQUAL 1 OR NOT output MATCHES "Check Setup Try Again\n$")
    message(FATAL_ERROR "the installed program's check did not run: exit status ${status}\n"
        "${output}${error}")
endif()
