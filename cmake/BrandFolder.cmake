# A build folder holds one brand. Its cache keeps every other setting of the
# brand first built there (the address, the keys, the author), which another
# brand configured in the same folder would silently take: such a configure
# stops, and the folder keeps its brand's settings.
set(brand_settings UPDATE_CHECKER_NAME UPDATE_CHECKER_APP_ID UPDATE_CHECKER_TITLE)
set(other_brand OFF)
foreach(setting IN LISTS brand_settings)
    if(DEFINED CACHE{${setting}_OF_FOLDER} AND NOT ${setting} STREQUAL ${setting}_OF_FOLDER)
        set(other_brand ON)
    endif()
endforeach()
if(other_brand)
    foreach(setting IN LISTS brand_settings)
        set_property(CACHE ${setting} PROPERTY VALUE "${${setting}_OF_FOLDER}")
    endforeach()
    message(FATAL_ERROR "${PROJECT_BINARY_DIR} holds the build of ${UPDATE_CHECKER_NAME_OF_FOLDER} "
        "(${UPDATE_CHECKER_APP_ID_OF_FOLDER}, \"${UPDATE_CHECKER_TITLE_OF_FOLDER}\"), whose other "
        "settings would carry over to another brand. Build that brand in a folder of its own, such "
        "as cmake -S ${PROJECT_SOURCE_DIR} -B build-<brand> (or BUILD_DIR=build-<brand> "
        "scripts/run.sh), or start this folder afresh with cmake --fresh. This folder keeps "
        "${UPDATE_CHECKER_NAME_OF_FOLDER}'s settings.")
endif()
foreach(setting IN LISTS brand_settings)
    set(${setting}_OF_FOLDER "${${setting}}" CACHE INTERNAL "The brand this build folder holds")
endforeach()
