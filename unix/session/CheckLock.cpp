#include "unix/session/CheckLock.h"

#include "background/UserSettings.h"
#include "check/BuildSettings.h"
#include "unix/session/ConfigFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CheckLock::CheckLock() : CheckLock(ConfigFolder::ConfigHome() + "/" + BuildSettings::kName) {}

CheckLock::CheckLock(std::string folder) : path_(std::move(folder) + "/" + kFileName) {}

CheckLock::~CheckLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool CheckLock::Take() {
    if (fd_ >= 0)
        return true;
    // Without O_NONBLOCK, opening a pipe planted under the name would wait
    // for a writer.
    const int fd =
        ::open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        throw ESettingsError(path_ + " cannot be opened: " + std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw ESettingsError(path_ + " is not a file");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return false;
        throw ESettingsError(path_ + " cannot be locked: " + std::strerror(error));
    }
    fd_ = fd;
    return true;
}
