# The Windows installer and the portable zip: `cpack` in a Windows build makes
# <name>-<version>-win64.exe (NSIS) and <name>-<version>-win64.zip of what
# `cmake --install` lays out: the program and its licence, and in the zip,
# which publishers take, not in the installer, which users run, the
# publisher's tool, unless the brand leaves it out (UPDATE_CHECKER_PUBLISHER_TOOL),
# and the library for the publisher's own programs: in library/, the DLL, its
# MinGW import library, its .def file (for other compilers' import
# libraries), the header, and in library/example/ a console host that builds
# against them (windows/library/CMakeLists.txt, beside the DLL's target).
install(TARGETS program RUNTIME DESTINATION .)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)
if(UPDATE_CHECKER_PUBLISHER_TOOL)
    install(TARGETS publisher_tool RUNTIME DESTINATION . COMPONENT publisher)
endif()
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/WindowsPackageGenerators.cmake")

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME "${UPDATE_CHECKER_NAME}")
set(CPACK_PACKAGE_VERSION "${UPDATE_CHECKER_VERSION}")
set(CPACK_PACKAGE_VENDOR "${UPDATE_CHECKER_AUTHOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Find out whether a newer release has been published")
set(CPACK_PACKAGE_FILE_NAME "${UPDATE_CHECKER_NAME}-${UPDATE_CHECKER_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${UPDATE_CHECKER_TITLE}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${UPDATE_CHECKER_NAME}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
# A 64-bit installer, into the 64-bit Program Files: Debian's NSIS makes 32-bit
# ones unless told otherwise. The installer keeps no file's time: cpack writes
# some of the files it packs as it packs, so their times would differ between
# two builds of one commit; installed files take the time they are installed.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "${UPDATE_CHECKER_TITLE}")
set(CPACK_NSIS_PACKAGE_NAME "${UPDATE_CHECKER_TITLE}")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${UPDATE_CHECKER_NAME}.exe")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/windows/app/update-checker.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/windows/app/update-checker.ico")
set(CPACK_NSIS_URL_INFO_ABOUT "${UPDATE_CHECKER_WEB_ADDRESS}")
set(CPACK_NSIS_CONTACT "${UPDATE_CHECKER_MAIL}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Uninstalling ends the automatic checks of the user who uninstalls: the
# program's start at log-on goes with it, and whether Windows' start-up
# settings turned it off. Written to CPack's configuration as CMake text, in
# which quotes and backslashes are escaped.
set(uninstall "")
foreach(key IN ITEMS "Run" "Explorer\\StartupApproved\\Run")
    string(APPEND uninstall "DeleteRegValue HKCU "
        "\"Software\\Microsoft\\Windows\\CurrentVersion\\${key}\" \"${UPDATE_CHECKER_NAME}\"\n")
endforeach()
string(REGEX REPLACE "([\\\"])" "\\\\\\1" CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "${uninstall}")
# The Start menu's shortcut to the program.
set(CPACK_PACKAGE_EXECUTABLES "${UPDATE_CHECKER_NAME}" "${UPDATE_CHECKER_TITLE}")
set(CPACK_ZIP_COMPONENT_INSTALL OFF)
include("${CMAKE_CURRENT_LIST_DIR}/Authenticode.cmake")
include(CPack)
