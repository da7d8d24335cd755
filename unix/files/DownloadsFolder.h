#pragma once

#include <optional>
#include <string>

// The user's downloads folder as the desktop names it, as Qt's
// QStandardPaths::DownloadLocation finds it, with the POSIX calls alone:
// XDG_DOWNLOAD_DIR of user-dirs.dirs in the user's configuration folder
// ("$HOME/..." or an absolute path), else ~/Downloads. Nothing when neither
// names an absolute folder. Whether the folder exists is the download's to
// find out.
std::optional<std::string> DownloadsFolder();

// The folder that the text of a user-dirs.dirs names for downloads, read as
// xdg-user-dirs writes it: a line XDG_DOWNLOAD_DIR="$HOME/yyy" or "/yyy",
// the last one winning; nothing when no line names one (a "$HOME" one
// without a home).
std::optional<std::string> DownloadDirOf(const std::string& userDirs,
                                         const std::optional<std::string>& home);
