cmake_minimum_required(VERSION 3.25)
# Installs the build into PREFIX and checks that a desktop finds the program.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file IN ITEMS bin/update-checker share/applications/update-checker.desktop
        share/icons/hicolor/scalable/apps/update-checker.svg share/metainfo/${METAINFO}
        share/doc/update-checker/copyright)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "${file} is not installed")
    endif()
endforeach()
file(STRINGS "${PREFIX}/share/applications/update-checker.desktop" entry)
if(NOT "Exec=update-checker" IN_LIST entry OR NOT "Icon=update-checker" IN_LIST entry)
    message(FATAL_ERROR "the desktop entry does not start the installed program")
endif()
