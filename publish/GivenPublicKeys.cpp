/*
 * Turns one --public-key value into keys. The value is tried as key text first, and only when that
 * yields no key as the name of a .pub file, whose comment line, key line and remainder must all
 * fit before its key is accepted.
 */
#include "publish/GivenPublicKeys.h"

#include "publish/Files.h"
#include "publish/Refusal.h"

#include <algorithm>
#include <filesystem>

namespace {

// minisign's .pub file holds two lines: an untrusted comment, and the key.
constexpr std::size_t kMostPublicKeyFileSize = 4096;

// The keys of a file that a --public-key names: minisign's .pub file.
std::vector<TPublicKey> publicKeyFile(const std::string& name) {
    // Only a link that leads nowhere stands under a name and reads as no file.
    const std::optional<std::string> text = ReadFile(PathOf(name), kMostPublicKeyFileSize);
    if (!text)
        throw ERefusal(name + " is a link to a file that does not exist");
    std::string_view lines = *text;
    // A byte-order mark left in place would make the comment's prefix test fail.
    if (lines.starts_with("\xEF\xBB\xBF"))
        lines.remove_prefix(3);
    // Cuts the next line off the front of lines, without its LF or CR LF. Past the end it gives an
    // empty line: for "abc" with no LF, end becomes 3 and nothing is left over.
    const auto takeLine = [&lines] {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        std::string_view line = lines.substr(0, end);
        lines.remove_prefix(std::min(end + 1, lines.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        return line;
    };
    const std::string_view comment = takeLine();
    const std::string_view key = takeLine();
    if (comment.starts_with("untrusted comment:") &&
        comment.find("secret key") != std::string_view::npos)
        throw ERefusal(name + " is minisign's secret key: verify takes the public key, the .pub "
                              "file beside it");
    const auto parsed = ParsePublicKey(key);
    // Further line ends after the key are accepted; any other text is not.
    if (!comment.starts_with("untrusted comment:") || !parsed ||
        lines.find_first_not_of("\r\n") != std::string_view::npos)
        throw ERefusal(name + " is not minisign's .pub file: an untrusted comment, then the public "
                              "key's RW... line");
    return {*parsed};
}

} // namespace

std::vector<TPublicKey> GivenPublicKeys(const std::string& value) {
    if (const auto parsed = ParsePublicKeys(value); parsed && !parsed->empty())
        return *parsed;
    std::error_code error;
    // symlink_status does not follow links, so a link that leads nowhere passes here and gets its
    // own message in publicKeyFile.
    if (value.empty() ||
        !std::filesystem::exists(std::filesystem::symlink_status(PathOf(value), error)))
        throw ERefusal("'" + value +
                       "' is not a minisign public key (the RW... line of its .pub file), nor a "
                       "file");
    return publicKeyFile(value);
}
