/*
 * Turns UTF-8 names into paths and back, reads and writes whole files, and makes private working
 * folders, reporting failures as ERefusal. Reading looks twice: OpenToRead checks the status under
 * the name, then OpenRegularFile judges what it really opened, since the name can change hands in
 * between. ReadFile builds on OpenToRead, and TPrivateFolder takes its names from
 * UnpredictableName. Code that reports through SystemWords sets errno to 0 first, so that an older
 * failure is not given as the reason.
 */
#include "publish/Files.h"

#include "publish/Refusal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

std::filesystem::path PathOf(const std::string& utf8) {
    // A u8string makes the library take the bytes as UTF-8; a plain std::string would be read in
    // the system's narrow encoding, which on Windows is often another.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

namespace {

// What stands under a name that holds no regular file, in a publisher's words.
const char* kindOf(std::filesystem::file_type type) {
    switch (type) {
    case std::filesystem::file_type::directory:
        return "a folder";
    case std::filesystem::file_type::fifo:
        return "a pipe";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
        return "a device";
    case std::filesystem::file_type::socket:
        return "a socket";
    default:
        return "no file of a kind the tool reads";
    }
}

} // namespace

std::string SystemWords() {
    return errno != 0 ? std::strerror(errno) : "the system gave no reason";
}

std::ifstream OpenToRead(const std::filesystem::path& path, const std::string& what) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Tested before error, because status() may report a missing file through error as well. Links
    // are followed, so a link that leads nowhere counts as missing too.
    if (status.type() == std::filesystem::file_type::not_found)
        throw ERefusal(what + " does not exist");
    if (error)
        throw ERefusal(what + " cannot be read: " + error.message());
    if (!std::filesystem::is_regular_file(status))
        throw ERefusal(what + " is not a regular file: it is " + kindOf(status.type()));
    errno = 0;
    std::optional<std::ifstream> in = OpenRegularFile(path);
    if (!in)
        throw ERefusal(what + " is not a regular file: something else took its name");
    if (!*in)
        throw ERefusal(what + " cannot be read: " + SystemWords());
    return std::move(*in);
}

std::optional<std::string> ReadFile(const std::filesystem::path& path,
                                    std::optional<std::size_t> most) {
    std::error_code error;
    if (std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    std::ifstream in = OpenToRead(path, TextOf(path));
    std::string bytes;
    std::string piece(1 << 16, '\0');
    // With no limit given, the 1 taken off keeps limit + 1 below within what a string can hold.
    const std::size_t limit = most.value_or(bytes.max_size() - 1);
    errno = 0;
    // One byte more than the limit, and no more, tells that there are more.
    while (bytes.size() <= limit) {
        // With a limit of 4096 the first round asks for 4097 bytes. A file of 5000 gives them all
        // and is refused; one of 4096 gives 4096, and the next round, asking for 1, gets none and
        // ends the loop.
        const std::size_t wanted = std::min(piece.size(), limit + 1 - bytes.size());
        // A short last piece sets the stream's fail state but still delivers bytes, so only a read
        // that gave nothing ends the loop.
        if (!in.read(piece.data(), static_cast<std::streamsize>(wanted)) && in.gcount() == 0)
            break;
        bytes.append(piece.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (bytes.size() > limit)
        throw ERefusal(TextOf(path) + " holds more than " + std::to_string(limit) + " bytes");
    if (!in.eof())
        throw ERefusal(TextOf(path) + " cannot be read: " + SystemWords());
    return bytes;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream failed, and buffered bytes may reach the system
    // only now, so this one test catches all three.
    if (!out.flush())
        throw ERefusal(TextOf(path) + " cannot be written");
}

std::string UnpredictableName(const std::string& name, std::string_view suffix) {
    std::random_device device;
    // Two draws of eight digits each, and the closing zero.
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
        // Gives false without an error when a folder of that name already exists; the loop then
        // draws another name.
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
    if (error || !fs::is_empty(PathOf(text_), error) || error) {
        // The destructor does not run for an object whose constructor throws, so the folder has to
        // be removed here.
        fs::remove_all(PathOf(text_), error);
        throw ERefusal("the folder " + text_ + " cannot be kept to the tool's own");
    }
}

TPrivateFolder::~TPrivateFolder() {
    // The overload that takes an error code is used because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(PathOf(text_), ignored);
}
