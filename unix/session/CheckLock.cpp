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

CheckLock::CheckLock() : CheckLock(ConfigFolder::ProgramFolder(BuildSettings::kName)) {}

CheckLock::CheckLock(std::string folder) : path_(std::move(folder) + "/" + kFileName) {}

CheckLock::~CheckLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

int CheckLock::open() const {
    // Without O_NONBLOCK, opening a pipe planted under the name would wait
    // for a writer.
    constexpr int kReading = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Twice at most: a copy that finds the name free may find the file made
    // by another copy a moment later.
    for (int tries = 0; tries < 2; ++tries) {
        // Through a link, as settings.conf is read: the lock is the file's.
        int fd = ::open(path_.c_str(), kReading);
        if (fd >= 0)
            return fd;
        if (errno != ENOENT)
            fail("cannot be opened");
        // Made only where nothing stands, never where a link leads nowhere.
        fd = ::open(path_.c_str(), kReading | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            fail("cannot be made");
    }
    throw ESettingsError(path_ + " is a link that leads nowhere");
}

void CheckLock::fail(const std::string& what) const {
    throw ESettingsError(path_ + " " + what + ": " + std::strerror(errno));
}

bool CheckLock::Take() {
    if (fd_ >= 0)
        return true;
    const int fd = open();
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
