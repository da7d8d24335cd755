#include "background/SettingsFile.h"

#include "background/SkippedVersion.h"
#include "convert/Ascii.h"

#include <charconv>
#include <string_view>

namespace {

constexpr char kAutomaticChecks[] = "automatic-checks";
constexpr char kLastBackgroundCheck[] = "last-background-check";
constexpr char kSkippedVersion[] = "skipped-version";

// The carriage return counts as a blank, so a file with CRLF line ends gives the same names and
// values.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Both views point into the text that was parsed and hold only while it lives; Value therefore
// copies what it returns.
struct Setting {
    std::string_view name;
    std::string_view value;
};

// A line "name = value"; nothing for a comment, a blank line or anything else.
std::optional<Setting> settingOf(std::string_view line) {
    const auto equals = line.find('=');
    const std::string_view name = trimmed(line.substr(0, std::min(equals, line.size())));
    if (equals == std::string_view::npos || name.empty() || name.front() == '#')
        return std::nullopt;
    return Setting{name, trimmed(line.substr(equals + 1))};
}

// Calls `each` with every line of the text, without its line feed.
template <typename Each> void forEachLine(std::string_view text, Each each) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        each(text.substr(0, end));
        // A line feed at the very end starts no further empty line: "a\nb\n" gives "a" and "b", as
        // "a\nb" does.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

// The text with one line for the setting, where its first line stood, or at
// the end; other lines of that name go.
std::string withValue(const std::string& text, std::string_view name, const std::string& value) {
    const std::string line = std::string(name) + " = " + value + "\n";
    std::string changed;
    bool written = false;
    forEachLine(text, [&](std::string_view old) {
        const std::optional<Setting> setting = settingOf(old);
        if (!setting || setting->name != name) {
            // The untrimmed line goes back, so its spacing survives; a last line without a line
            // feed gains one, which keeps a line appended after it separate.
            changed.append(old).push_back('\n');
        } else if (!written) {
            changed += line;
            written = true;
        }
    });
    if (!written)
        changed += line;
    return changed;
}

} // namespace

std::optional<std::string> TSettingsFile::Value(const char* name) const {
    std::string text;
    try {
        text = Read();
    } catch (const ESettingsError& error) {
        Warn(error.what());
        return std::nullopt;
    }
    std::optional<std::string> value;
    // Later lines overwrite earlier ones, so with "x = 1" and then "x = 2" the value is "2".
    forEachLine(text, [&](std::string_view line) {
        if (const std::optional<Setting> setting = settingOf(line);
            setting && setting->name == name)
            value = std::string(setting->value);
    });
    return value;
}

void TSettingsFile::SetValue(const char* name, const std::string& value) {
    // The new text is made from what Update passes in, not from an earlier Read, so another copy's
    // change in between is kept.
    Update([&](const std::string& text) { return withValue(text, name, value); });
}

bool TSettingsFile::AutomaticChecks() const {
    const std::optional<std::string> value = Value(kAutomaticChecks);
    if (value && *value != "true" && *value != "false")
        Warn(std::string("The setting ") + kAutomaticChecks + " is neither true nor false, but '" +
             *value + "': automatic checks are off");
    return value == "true";
}

void TSettingsFile::SetAutomaticChecks(bool on) {
    SetValue(kAutomaticChecks, on ? "true" : "false");
}

std::optional<std::int64_t> TSettingsFile::LastBackgroundCheck() const {
    const std::optional<std::string> value = Value(kLastBackgroundCheck);
    if (!value)
        return std::nullopt;
    std::int64_t seconds = 0;
    const char* end = value->data() + value->size();
    if (IsAsciiNumber(*value)) {
        const auto [stop, error] = std::from_chars(value->data(), end, seconds);
        // A number too large for 64 bits sets the error and falls through to the warning.
        if (error == std::errc() && stop == end)
            return seconds;
    }
    Warn(std::string("The setting ") + kLastBackgroundCheck +
         " is not a number of seconds since 1970, but '" + *value + "': a check is due");
    return std::nullopt;
}

void TSettingsFile::SetLastBackgroundCheck(std::int64_t seconds) {
    SetValue(kLastBackgroundCheck, std::to_string(seconds));
}

std::optional<TFileVersion> TSettingsFile::SkippedVersion() const {
    const std::optional<std::string> value = Value(kSkippedVersion);
    if (!value)
        return std::nullopt;
    std::string why;
    if (const std::optional<TFileVersion> version = ReadSkippedVersion(*value, why))
        return version;
    Warn(std::string("The setting ") + kSkippedVersion + " is not a version, but '" + *value +
         "': no version is skipped");
    return std::nullopt;
}

void TSettingsFile::SetSkippedVersion(const TFileVersion& version) {
    SetValue(kSkippedVersion, VersionToStr(version));
}
