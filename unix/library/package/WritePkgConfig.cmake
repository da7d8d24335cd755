# Included by `cmake --install`, which sets PC_VERSION, PC_LIBRARY_FOLDER and
# PC_INCLUDE_FOLDER: writes updatechecker.pc for the prefix it installs into,
# a blank in it escaped as pkg-config reads it.
string(REPLACE " " "\\ " PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(pc "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${PC_LIBRARY_FOLDER}/pkgconfig/updatechecker.pc")
message(STATUS "Installing: ${pc}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/updatechecker.pc.in" "${pc}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${pc}")
