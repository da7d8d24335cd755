#include "unix/session/ConfigFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using namespace std::chrono_literals;

// How long a change waits for other copies of the program to finish theirs: a
// change takes milliseconds, and a dozen copies started at log-in on a busy
// machine take turns well within it.
constexpr auto kLockWait = 30s;
// How often a waiting copy tries the lock again. The pause stays the same
// however long it has waited, so that a copy that came early never sleeps
// through the turns of those that came later.
constexpr auto kLockRetry = 5ms;

// Takes the reason from errno, so a check that fails without a failed system call sets errno
// first.
[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Owns one descriptor, with -1 for none, and closes it at the end of its scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // The descriptor held before goes to the other object, whose destructor closes it.
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes it, giving close's own result: a write may fail only there.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

// The folder, opened; nothing when it does not exist.
std::optional<Descriptor> openFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return std::nullopt;
    if (fd < 0)
        fail("The folder " + path + " cannot be opened");
    return std::optional<Descriptor>(std::in_place, fd);
}

void makeFolders(const std::string& path) {
    // The search starts at 1 to pass over the root's slash: "/a/b" makes "/a", then, with no slash
    // left, "/a/b" itself. A plain file in the way also gives EEXIST and is caught by a later
    // step, which needs a folder there.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            fail("The folder " + folder + " cannot be made");
        if (slash == std::string::npos)
            return;
    }
}

std::string temporaryName(const std::string& name) {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string temporary = "." + name + ".";
    // The array's size counts its closing null, so 1 is taken off: 37 - 1 leaves the 36 letters
    // and digits.
    for (int i = 0; i < 12; ++i)
        temporary += kLetters[random() % (sizeof kLetters - 1)];
    return temporary;
}

void writeAll(int fd, const std::string& text, const std::string& path) {
    for (std::size_t written = 0; written < text.size();) {
        // write may take fewer bytes than it is given: if 4 of 10 go out, the next turn offers the
        // remaining 6.
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail(path + " cannot be written");
        written += static_cast<std::size_t>(count);
    }
}

// Gives `name` in the open folder the text, through a new file made beside it
// and renamed over it. The new file has the `kept` mode of the file it
// replaces, beyond what the umask allows, or else `mode` within the umask.
void replaceIn(int folder, const std::string& name, const std::string& path,
               const std::string& text, unsigned mode, std::optional<unsigned> kept = {}) {
    std::string temporary;
    Descriptor file;
    do {
        temporary = temporaryName(name);
        file = Descriptor(::openat(folder, temporary.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   kept.value_or(mode)));
    } while (file.get() < 0 && errno == EEXIST);
    if (file.get() < 0)
        fail("A new file for " + path + " cannot be made");
    try {
        if (kept && ::fchmod(file.get(), *kept) != 0)
            fail(path + " cannot be written");
        writeAll(file.get(), text, path);
        if (::fsync(file.get()) != 0 || file.close() != 0)
            fail(path + " cannot be written");
        if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
            fail(path + " cannot be replaced");
    } catch (...) {
        ::unlinkat(folder, temporary.c_str(), 0);
        throw;
    }
}

// The path at the end of the links that start at `path`, which need not exist;
// a relative link is read from the folder it stands in.
std::string followLinks(std::string path) {
    // As the system gives up on a path, so does the program.
    for (int hops = 0; hops < 40; ++hops) {
        std::string target(4096, '\0');
        const ssize_t size = ::readlink(path.c_str(), target.data(), target.size());
        if (size < 0 && (errno == EINVAL || errno == ENOENT))
            return path;
        if (size < 0)
            fail(path + " cannot be read as a link");
        if (static_cast<std::size_t>(size) == target.size()) {
            errno = ENAMETOOLONG;
            fail(path + " cannot be read as a link");
        }
        target.resize(static_cast<std::size_t>(size));
        path = target.front() == '/' ? target : path.substr(0, path.rfind('/') + 1) + target;
    }
    errno = ELOOP;
    fail(path + " cannot be written");
}

} // namespace

std::string ConfigFolder::ConfigHome() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.config";
    // Without a usable HOME, the account database names the home folder.
    const passwd* user = ::getpwuid(::getuid());
    return std::string(user && user->pw_dir ? user->pw_dir : "") + "/.config";
}

std::string ConfigFolder::ProgramFolder(const std::string& name) {
    return ConfigHome() + "/" + name;
}

ConfigFolder::ConfigFolder(std::string path) : path_(std::move(path)) {}

std::optional<std::string> ConfigFolder::read(const std::string& name, std::size_t limit) const {
    const std::string path = pathOf(name);
    // Not blocking: a pipe under the name must not hold the program.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0 && (errno == ENOENT || errno == ENOTDIR))
        return std::nullopt;
    if (file.get() < 0)
        fail(path + " cannot be read");
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        fail(path + " cannot be read");
    if (!S_ISREG(status.st_mode)) {
        errno = EINVAL;
        fail(path + " is not a file");
    }
    // Room for what the file holds, and a byte more to see it pass the limit;
    // a file that grows while it is read gets more room, up to that byte.
    std::string text(std::min(static_cast<std::size_t>(status.st_size), limit) + 1, '\0');
    std::size_t size = 0;
    while (true) {
        if (size == text.size()) {
            if (size > limit)
                break;
            text.resize(std::min(2 * size, limit + 1));
        }
        const ssize_t count = ::read(file.get(), text.data() + size, text.size() - size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail(path + " cannot be read");
        if (count == 0)
            break;
        size += static_cast<std::size_t>(count);
    }
    if (size > limit) {
        errno = EFBIG;
        fail(path + " is larger than " + std::to_string(limit) + " bytes");
    }
    text.resize(size);
    return text;
}

bool ConfigFolder::holds(const std::string& name) const {
    struct stat status {};
    // lstat does not follow a link. Any failure counts as nothing there, not only a missing name.
    return ::lstat(pathOf(name).c_str(), &status) == 0;
}

void ConfigFolder::replace(const std::string& name, const std::string& text, unsigned mode) {
    makeFolders(path_);
    const std::optional<Descriptor> folder = openFolder(path_);
    if (!folder) {
        errno = ENOENT;
        fail("The folder " + path_ + " cannot be opened");
    }
    replaceIn(folder->get(), name, pathOf(name), text, mode);
}

void ConfigFolder::rewrite(const std::string& name, const std::string& text, unsigned mode) {
    makeFolders(path_);
    const std::string target = followLinks(pathOf(name));
    const std::size_t slash = target.rfind('/');
    const std::string parent = slash == 0 ? "/" : target.substr(0, slash);
    const std::string file = target.substr(slash + 1);
    const std::optional<Descriptor> folder = openFolder(parent);
    if (!folder) {
        errno = ENOENT;
        fail("The folder " + parent + " cannot be opened");
    }
    struct stat status {};
    const bool existed = ::fstatat(folder->get(), file.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (!existed && errno != ENOENT)
        fail(target + " cannot be written");
    if (existed && !S_ISREG(status.st_mode)) {
        errno = EINVAL;
        fail(target + " is not a file");
    }
    replaceIn(folder->get(), file, target, text, mode,
              existed ? std::optional<unsigned>(status.st_mode & 07777) : std::nullopt);
}

void ConfigFolder::remove(const std::string& name) {
    const std::string path = pathOf(name);
    // A folder under the name is not removed: unlink fails on it, and that raises.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        fail(path + " cannot be removed");
}

void ConfigFolder::whileLocked(const std::function<void()>& work) {
    makeFolders(path_);
    const std::optional<Descriptor> folder = openFolder(path_);
    if (!folder) {
        errno = ENOENT;
        fail("The folder " + path_ + " cannot be opened");
    }
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(folder->get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            fail("The folder " + path_ + " cannot be locked");
        if (std::chrono::steady_clock::now() > giveUp)
            fail("The folder " + path_ + " is locked by another copy of the program");
        std::this_thread::sleep_for(kLockRetry);
    }
    // Closing the folder lets the lock go, however work ends.
    work();
}
