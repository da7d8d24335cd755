# Cross-builds for 64-bit Windows on Debian with MinGW-w64 (the posix thread
# model, which C++20's threads need). scripts/windows/test.sh uses it:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW.cmake -DUPDATE_CHECKER_WINDOWS_LIBRARIES=<prefix> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

# Libraries come from the cross compiler's own tree and from the prefix that
# scripts/windows/libraries.sh builds Debian's sources into, never from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${UPDATE_CHECKER_WINDOWS_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Nothing beside the system's own DLLs: the C and C++ run-times are linked in.
# No time of linking in the file's header, so that two builds of one commit
# give the same file.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
# The library's DLL likewise.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
# A release build is what ships: without symbols or debugging sections, which
# Windows (and Wine) would read into memory with the program as it starts.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")
