# Included by `cmake --install`, which sets PC_TEMPLATE (NAME.pc.in),
# PC_VERSION, PC_LIBRARY_FOLDER and PC_INCLUDE_FOLDER: writes NAME.pc for the
# prefix it installs into, a blank in it escaped as pkg-config reads it.
get_filename_component(pc_name "${PC_TEMPLATE}" NAME_WLE)
string(REPLACE " " "\\ " PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(pc "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${PC_LIBRARY_FOLDER}/pkgconfig/${pc_name}")
message(STATUS "Installing: ${pc}")
# Its mode is a file's for all to read, whatever the checkout gave the template.
configure_file("${PC_TEMPLATE}" "${pc}" @ONLY NO_SOURCE_PERMISSIONS)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${pc}")
