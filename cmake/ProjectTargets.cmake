# What every target of the project shares, and how a library shows its headers.

# Warnings, and the sanitizers when asked for: each target links this.
add_library(project_flags INTERFACE)
target_compile_options(project_flags INTERFACE -Wall -Wextra -Wpedantic)
# The folders a build happens in are mapped away, so that two builds of one
# commit in two folders give the same files.
target_compile_options(project_flags INTERFACE "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")

option(UPDATE_CHECKER_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(UPDATE_CHECKER_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_compile_options(project_flags INTERFACE ${sanitizers})
    target_link_options(project_flags INTERFACE ${sanitizers})
endif()

# expose_headers(<target> <folder>)
# Lets the target and its users include "<folder>/X.h" and nothing else of the
# source tree: the include directory holds only a link to that one folder, so a
# library cannot reach into a folder it does not link by accident.
function(expose_headers target folder)
    set(root "${PROJECT_BINARY_DIR}/headers/${target}")
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()
