#include "unix/files/PartialFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

namespace {

TFileFailure kindOf(int error) {
    switch (error) {
    case ENOENT:
        return TFileFailure::FolderMissing;
    case ENOTDIR:
    case ELOOP:
        return TFileFailure::NotAFolder;
    case EACCES:
    case EPERM:
    case EROFS:
        return TFileFailure::FolderNotWritable;
    case ENOSPC:
    case EDQUOT:
        return TFileFailure::DiskFull;
    default:
        return TFileFailure::WriteFailed;
    }
}

} // namespace

PartialFile::PartialFile(std::string folder) : path_(std::move(folder)) {}

PartialFile::~PartialFile() {
    if (file_ >= 0)
        ::close(file_);
    if (!temporary_.empty())
        ::unlinkat(folder_, temporary_.c_str(), 0);
    if (folder_ >= 0)
        ::close(folder_);
}

// Raises the error in errno, saying what failed.
void PartialFile::fail(const std::string& what) const {
    const int error = errno;
    throw EDownloadError(kindOf(error),
                         what + ": " + std::error_code(error, std::generic_category()).message());
}

void PartialFile::OpenFolder() {
    // A path needs no right to read the folder: the folder's own rights
    // decide what may be made in it.
    folder_ = ::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        fail("the folder " + path_ + " cannot be opened");
}

std::optional<std::uint64_t> PartialFile::FreeSpace() {
    struct statvfs disk {};
    if (::fstatvfs(folder_, &disk) != 0)
        return std::nullopt;
    return std::uint64_t{disk.f_bavail} * disk.f_frsize;
}

bool PartialFile::Create(const std::string& name) {
    file_ =
        ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file_ >= 0) {
        temporary_ = name;
        struct stat made {};
        if (::fstat(file_, &made) != 0)
            fail(name + " cannot be read back in " + path_);
        device_ = made.st_dev;
        inode_ = made.st_ino;
        return true;
    }
    if (errno == EEXIST)
        return false;
    fail(name + " cannot be made in " + path_);
}

void PartialFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(file_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail(temporary_ + " cannot be written");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void PartialFile::Close() {
    // Where the system writes late (a quota, a network file system), close
    // is the last to hear of a failure.
    const int result = ::close(file_);
    file_ = -1;
    if (result != 0 && errno != EINTR)
        fail(temporary_ + " cannot be written");
}

bool PartialFile::Keep(const std::string& name) {
    if (::renameat2(folder_, temporary_.c_str(), folder_, name.c_str(), RENAME_NOREPLACE) == 0) {
        temporary_.clear();
        kept_ = name;
        return true;
    }
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        fail(temporary_ + " cannot be renamed to " + name);
    // A file system that cannot rename without replacing: a second name, and
    // the first one goes.
    if (::linkat(folder_, temporary_.c_str(), folder_, name.c_str(), 0) != 0) {
        if (errno == EEXIST)
            return false;
        fail(temporary_ + " cannot be linked to " + name);
    }
    kept_ = name;
    if (::unlinkat(folder_, temporary_.c_str(), 0) == 0)
        temporary_.clear();
    return true;
}

std::string PartialFile::Path() const {
    return path_ + (path_.ends_with('/') ? "" : "/") + kept_;
}

// The path as the opener will go: through the folder's path as it is now,
// links included, to whatever has the name.
bool PartialFile::StillAtPath() const {
    struct stat found {};
    return ::lstat(Path().c_str(), &found) == 0 && S_ISREG(found.st_mode) &&
           found.st_dev == device_ && found.st_ino == inode_;
}
