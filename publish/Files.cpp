/*
 * Turns UTF-8 names into paths and back, reads and writes whole files, and makes the short-lived
 * folder that signing works in. Failures the caller must hear of become ERefusal with the path in
 * the text. The folder's name comes from UnpredictableName, and its life is tied to the object
 * that made it.
 */
#include "publish/Files.h"

#include "publish/Refusal.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

std::filesystem::path PathOf(const std::string& utf8) {
    // Going through u8string makes the library read the bytes as UTF-8; a plain string would be
    // read in the system's own narrow encoding, which on Windows may differ.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return std::nullopt;
    // A folder, a device or a pipe is no file the tool writes or reads whole.
    if (!std::filesystem::is_regular_file(status))
        throw ERefusal(TextOf(path) + " is not a regular file");
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    } catch (const std::ios_base::failure&) {
        throw ERefusal(TextOf(path) + " cannot be read");
    }
    // The iterators read the buffer directly and leave the stream's state alone, so this test is
    // what catches a file that could not be opened.
    if (!in && !in.eof())
        throw ERefusal(TextOf(path) + " cannot be read");
    return bytes;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings a late write error to light; the destructor would swallow it.
    if (!out.flush())
        throw ERefusal(TextOf(path) + " cannot be written");
}

std::string UnpredictableName(const std::string& name, std::string_view suffix) {
    std::random_device device;
    // Two 32-bit values give eight digits each, and the last place holds the terminating zero.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%08x%08x", static_cast<unsigned>(device()),
                  static_cast<unsigned>(device()));
    return "." + name + "." + digits + std::string(suffix);
}

TPrivateFolder::TPrivateFolder(const std::filesystem::path& besideFile) {
    namespace fs = std::filesystem;
    const std::string name = TextOf(besideFile.filename());
    const std::string folder = TextOf(besideFile.parent_path());
    std::error_code error;
    // Only a name that exists is tried again: the folder is made, never an
    // old one used.
    for (int tries = 0; tries < 100; ++tries) {
        const std::string text =
            (folder.empty() ? "" : folder + "/") + UnpredictableName(name, ".signing");
        // A folder already there gives false with no error set, and the loop draws another name; a
        // real error ends it at once.
        if (fs::create_directory(PathOf(text), error)) {
            text_ = text;
            break;
        }
        if (error)
            throw ERefusal("no folder can be made beside " + TextOf(besideFile) + ": " +
                           error.message());
    }
    if (text_.empty())
        throw ERefusal("no folder can be made beside " + TextOf(besideFile));
    // Made with the user's umask, it is closed to others at once; anything
    // another user could have put in it meanwhile would show.
    fs::permissions(PathOf(text_), fs::perms::owner_all, error);
    // The second look at the error covers is_empty itself. The folder is removed by hand because a
    // constructor that throws gets no destructor call.
    if (error || !fs::is_empty(PathOf(text_), error) || error) {
        fs::remove_all(PathOf(text_), error);
        throw ERefusal("the folder " + text_ + " cannot be kept to the tool's own");
    }
}

TPrivateFolder::~TPrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(PathOf(text_), ignored);
}
