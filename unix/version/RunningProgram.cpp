/*
 * Reads the kernel's link; a completely filled buffer counts as failure, since readlink truncates
 * silently.
 */
#include "unix/version/RunningProgram.h"

#include <climits>
#include <unistd.h>

std::string RunningProgramPath() {
    char path[PATH_MAX];
    const ssize_t size = ::readlink(kRunningProgram, path, sizeof path);
    if (size <= 0 || size == sizeof path)
        return {};
    return {path, static_cast<std::size_t>(size)};
}
