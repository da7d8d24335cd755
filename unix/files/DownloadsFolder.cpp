#include "unix/files/DownloadsFolder.h"

#include "unix/session/ConfigFolder.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace {

// A file of a few lines: one far larger is not the desktop's.
constexpr std::size_t kMaxUserDirsSize = 64 * 1024;

std::optional<std::string> home() {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return std::nullopt;
    return std::string(home);
}

} // namespace

std::optional<std::string> DownloadDirOf(const std::string& userDirs,
                                         const std::optional<std::string>& home) {
    static constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=\"";
    std::optional<std::string> found;
    std::size_t start = 0;
    while (start < userDirs.size()) {
        std::size_t end = userDirs.find('\n', start);
        if (end == std::string::npos)
            end = userDirs.size();
        std::string_view line(userDirs.data() + start, end - start);
        start = end + 1;
        if (!line.starts_with(kKey) || !line.ends_with('"') || line.size() < kKey.size() + 1)
            continue;
        const std::string_view value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        if (value.starts_with("$HOME")) {
            if (home)
                found = *home + std::string(value.substr(5));
        } else if (value.starts_with('/'))
            found = std::string(value);
    }
    return found;
}

std::optional<std::string> DownloadsFolder() {
    const std::optional<std::string> user = home();
    std::optional<std::string> userDirs;
    try {
        userDirs =
            ConfigFolder(ConfigFolder::ConfigHome()).read("user-dirs.dirs", kMaxUserDirsSize);
    } catch (const std::system_error&) {
        // Something else than a small file under the name names no folder.
    }
    if (userDirs)
        if (auto folder = DownloadDirOf(*userDirs, user))
            return folder;
    if (!user)
        return std::nullopt;
    return *user + "/Downloads";
}
