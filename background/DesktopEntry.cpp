#include "background/DesktopEntry.h"

#include "convert/Utf8.h"

#include <unordered_set>

namespace {

bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool isLocaleCharacter(char c) {
    return isKeyCharacter(c) || c == '_' || c == '@' || c == '.';
}

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A key's name: letters, digits and dashes, then perhaps a locale in brackets.
bool isKeyName(std::string_view name) {
    std::size_t at = 0;
    while (at < name.size() && isKeyCharacter(name[at]))
        ++at;
    if (at == 0)
        return false;
    if (at == name.size())
        return true;
    if (name[at] != '[' || name.back() != ']' || at + 2 == name.size())
        return false;
    for (std::size_t i = at + 1; i + 1 < name.size(); ++i)
        if (!isLocaleCharacter(name[i]))
            return false;
    return true;
}

// A group's name: any printable character but the brackets; a tab too is a
// control character there.
bool isGroupName(std::string_view name) {
    if (name.empty())
        return false;
    for (const char c : name)
        if (c == '[' || c == ']' || c == '\t')
            return false;
    return true;
}

std::optional<std::string> unescaped(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        switch (value[i]) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case '\\':
            text += '\\';
            break;
        case ';':
            text += "\\;";
            break;
        default:
            return std::nullopt;
        }
    }
    return text;
}

} // namespace

std::optional<TDesktopEntryKeys> ReadDesktopEntry(std::string_view text) {
    if (!DecodeUtf8(text))
        return std::nullopt;
    for (const unsigned char c : text)
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f)
            return std::nullopt;
    TDesktopEntryKeys entry;
    std::unordered_set<std::string_view> groups;
    std::unordered_set<std::string_view> keysOfGroup;
    std::optional<std::string_view> group;
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        const std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        if (isBlank(line) || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                return std::nullopt;
            const std::string_view name = line.substr(1, line.size() - 2);
            if (!isGroupName(name) || !groups.insert(name).second)
                return std::nullopt;
            // GLib starts no entry whose first group is another, nor does the
            // format of desktop entries (freedesktop.org's) allow one.
            if (!group && name != "Desktop Entry")
                return std::nullopt;
            group = name;
            // A new set rather than clear(), which would go over every bucket
            // that the largest group needed, again for each group after it.
            keysOfGroup = std::unordered_set<std::string_view>();
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!group || equals == std::string_view::npos)
            return std::nullopt;
        // Blanks around the equals sign are no part of the key or the value.
        std::string_view name = line.substr(0, equals);
        name = name.substr(0, name.find_last_not_of(" \t") + 1);
        std::string_view value = line.substr(equals + 1);
        value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
        const std::optional<std::string> read = unescaped(value);
        if (!isKeyName(name) || !keysOfGroup.insert(name).second || !read)
            return std::nullopt;
        // GLib refuses a whole file whose first group names another encoding.
        if (name == "Encoding" && value != "UTF-8")
            return std::nullopt;
        if (*group == "Desktop Entry")
            entry.emplace(name, *read);
    }
    return entry;
}
