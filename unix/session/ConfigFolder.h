#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// A folder of the user's configuration, and the small files the program keeps
// in it, with the POSIX calls alone: a start at log-in reads its settings before
// it loads anything else. The folder is outside input: a link, a folder or a
// pipe may stand under any name, and another copy of the program may write at
// the same time. Each call raises std::system_error, naming the file and the
// system's reason, when it cannot do what it says.
class ConfigFolder {
public:
    // $XDG_CONFIG_HOME, or ~/.config where that is unset, empty or relative.
    static std::string ConfigHome();
    // The folder of the program named `name` in ConfigHome, where its settings
    // and its record of signatures live.
    static std::string ProgramFolder(const std::string& name);

    explicit ConfigFolder(std::string path);

    const std::string& path() const { return path_; }
    std::string pathOf(const std::string& name) const { return path_ + "/" + name; }

    // The text of the file, read through a link as any reader would; nothing
    // when there is no file. Something else than a file, or a file larger than
    // `limit` bytes, raises.
    std::optional<std::string> read(const std::string& name, std::size_t limit) const;
    // Whether anything stands under the name, a link that leads nowhere too.
    bool holds(const std::string& name) const;
    // Gives the name the text in one step: written to a new file of a name no
    // other file has, made only by this call (never through a link), forced to
    // the disk, then renamed over whatever stood under the name, a link
    // included, which is replaced, not followed. Makes the folder, with its
    // parents, when it is missing, readable by the user alone.
    void replace(const std::string& name, const std::string& text, unsigned mode);
    // As replace, for a file a user may keep elsewhere, such as among their
    // dotfiles, with a link under the name: the link is followed to the file it
    // leads to, which is replaced in its own folder with its own mode, and the
    // link stays. A link that leads nowhere gets its file made there with
    // `mode`. Something else than a file at the end of the links raises, and
    // is left as it is.
    void rewrite(const std::string& name, const std::string& text, unsigned mode);
    // Removes what stands under the name, a link itself rather than its
    // target; nothing there is no error.
    void remove(const std::string& name);
    // Runs `work` holding the folder's lock, which every copy of the program
    // takes before it changes a file there. A copy waits as long as others take
    // turns before it, however slowly: it raises only when the lock cannot be
    // had within half a minute, when a copy holds it far longer than any change
    // takes.
    void whileLocked(const std::function<void()>& work);

private:
    std::string path_;
};
