// Opening a file to read on Linux, without waiting on a pipe that took its name.
#include "publish/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::ifstream> OpenRegularFile(const std::filesystem::path& path) {
    std::ifstream failed;
    failed.setstate(std::ios::failbit);
    // Opened without blocking: a pipe would wait for a writer before open returned.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed;
    struct stat status {};
    const bool stated = ::fstat(fd, &status) == 0;
    int why = errno;
    std::optional<std::ifstream> in;
    if (!stated)
        in = std::move(failed);
    else if (S_ISREG(status.st_mode)) {
        // The stream opens what the descriptor holds, whatever the name holds by now.
        in.emplace("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
        why = errno;
    }
    ::close(fd);
    errno = why;
    return in;
}
