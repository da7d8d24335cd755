// Replacing a file on Linux: through its symbolic links, in its own folder,
// with its mode and owner.
#include "publish/Files.h"
#include "publish/Refusal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

// A descriptor closed however the scope is left.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes it, giving close's result: where a network file system or a
    // quota reports a failed write.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

[[noreturn]] void refuse(const fs::path& path, const std::string& what, int error) {
    throw ERefusal(TextOf(path) + " " + what + ": " + std::strerror(error));
}

// The file the path names at the end of its symbolic links, which need not
// exist yet. Each link's target is read from the folder the link stands in.
fs::path followLinks(fs::path path) {
    // As the system gives up on a path (ELOOP), so does the tool.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (!fs::is_symlink(status))
            return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            refuse(path, "cannot be read as a link", error.value());
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    refuse(path, "cannot be written", ELOOP);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

void ReplaceFileContent(const fs::path& path, std::string_view bytes) {
    const fs::path target = followLinks(path);
    const fs::path parent = target.parent_path();
    const std::string name = TextOf(target.filename());
    const Descriptor folder(
        ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        refuse(path, "cannot be written: its folder cannot be opened", errno);

    struct stat old {};
    const bool existed = ::fstatat(folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!existed && errno != ENOENT)
        refuse(path, "cannot be written", errno);
    if (existed && !S_ISREG(old.st_mode))
        throw ERefusal(TextOf(path) + " is not a regular file");
    if (existed && (old.st_mode & 0222) == 0)
        throw ERefusal(TextOf(path) + " is read-only: make it writable to write it");
    if (existed && old.st_nlink > 1)
        throw ERefusal(TextOf(path) + " has other hard links (" + std::to_string(old.st_nlink) +
                       " names in all), which would keep the old text: write a copy, or link "
                       "it with a symbolic link");

    std::string temporary;
    int fd = -1;
    // Only a name that exists is tried again; a new file is made, never an old
    // one opened, and never through a link.
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        temporary = UnpredictableName(name, ".new");
        fd = ::openat(folder.get(), temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, existed ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            refuse(path, "cannot be written: no file can be made beside it", errno);
    }
    if (fd < 0)
        refuse(path, "cannot be written: no file can be made beside it", EEXIST);
    Descriptor file(fd);

    // A change of owner may drop the set-user-ID bits, so the mode comes after
    // it. Only an administrator may give the new file to the old owner: anyone
    // else's new file is theirs, as every file they write is.
    const bool kept =
        !existed || ((::fchown(file.get(), old.st_uid, old.st_gid) == 0 || errno == EPERM) &&
                     ::fchmod(file.get(), old.st_mode & 07777) == 0);
    if (!kept || !writeAll(file.get(), bytes) || ::fsync(file.get()) != 0 || file.close() != 0 ||
        ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        refuse(path, "cannot be written", error);
    }
    // The new name lasts once the folder is synced; the file is in place
    // whether or not this succeeds.
    ::fsync(folder.get());
}
