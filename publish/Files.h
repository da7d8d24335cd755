#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

// The path a UTF-8 text names, on either desktop.
std::filesystem::path PathOf(const std::string& utf8);

// The path as UTF-8 text.
std::string TextOf(const std::filesystem::path& path);

// Opens the regular file under the name, to read it. Raises ERefusal that
// names it as `what` says ("the release file r.bin") and says why not: nothing
// stands there, something that is no regular file does (a folder, a pipe, a
// device: which), or the system refuses, in the system's words. Whatever is
// no regular file is refused before it is opened: opening a pipe would wait
// for a writer.
std::ifstream OpenToRead(const std::filesystem::path& path, const std::string& what);

// The file under the name, opened to read if it is a regular file as it is
// opened; nothing when it is not, as when a pipe took the name after it was
// looked at, which is not waited for. A stream that failed, errno saying
// why, when it cannot be opened. Each desktop's: unix/publish,
// windows/publish.
std::optional<std::ifstream> OpenRegularFile(const std::filesystem::path& path);

// The system's words for why the last call to the C library's files failed
// (errno), for a reader of a refusal.
std::string SystemWords();

// The file's bytes; nothing when there is no such file. Raises ERefusal when
// it cannot be read, is not a regular file (saying what it is), or holds more
// than `most` bytes, of which no more than one more are read.
std::optional<std::string> ReadFile(const std::filesystem::path& path,
                                    std::optional<std::size_t> most = std::nullopt);

// Gives the file these bytes at once, keeping what the publisher set up. A
// symbolic link stays a link, and the file it leads to is written. The bytes
// go to a temporary file created exclusively, under an unpredictable name,
// beside the file written; it is synced, then renamed over the file, so that
// a reader sees the old bytes or the new, never a part. The file keeps its
// mode and, where the user may keep it, its owner and group (on Windows its
// attributes and its access control list). Refused, the file left as it was:
// a name that holds no regular file, a read-only file, and a file with other
// hard links, which a replaced file would leave with the old text. Raises
// ERefusal saying why, in the system's words. Each desktop's: unix/publish,
// windows/publish.
void ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes);

// Writes the bytes to a file of the tool's own, made or emptied. Raises ERefusal.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// A name for a temporary file or folder beside `name` that no one can guess:
// "." + name + "." + 16 hexadecimal digits + suffix.
std::string UnpredictableName(const std::string& name, std::string_view suffix);

// A folder of the tool's own, beside a file: made under an unpredictable name,
// writable by its owner alone, and removed with all it holds when it goes.
// Raises ERefusal when it cannot be made.
class TPrivateFolder {
public:
    explicit TPrivateFolder(const std::filesystem::path& besideFile);
    ~TPrivateFolder();
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;

    // As the file's path was written, with "/" before the names inside.
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};
