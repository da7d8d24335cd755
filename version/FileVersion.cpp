/*
 * Converts four-part versions between text and two 32-bit words, and compares them. Both parsers
 * collect the parts in a local array and pack them only at the end, so a failure midway leaves no
 * half-read version.
 */
#include "version/FileVersion.h"

#include "convert/Ascii.h"
#include "convert/StrToInt.h"

#include <algorithm>
#include <array>

void StrToVersion(std::string_view Text, TFileVersion& Version) {
    if (Text.empty())
        return;
    std::string_view rest = Text;
    std::array<std::uint32_t, 4> parts{};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t dot = rest.find('.');
        // Without a dot the part is empty: 1.2.3 hands StrToInt an empty third part.
        const std::string_view part =
            dot == std::string_view::npos ? std::string_view{} : rest.substr(0, dot);
        parts[i] = static_cast<std::uint16_t>(StrToInt(part));
        if (dot != std::string_view::npos)
            rest.remove_prefix(dot + 1);
    }
    parts[3] = static_cast<std::uint16_t>(StrToInt(rest));
    Version.MS = parts[0] << 16 | parts[1];
    Version.LS = parts[2] << 16 | parts[3];
}

std::optional<TFileVersion> ParseVersionSetting(std::string_view Text) {
    std::array<std::uint32_t, 4> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The last part takes all that remains, so 1.2.3.4.5 is refused at "4.5".
        const std::size_t dot = i + 1 < parts.size() ? Text.find('.') : Text.size();
        const std::string_view part = Text.substr(0, dot);
        // Five digits hold 65535; more could only be leading zeros or too much.
        if (dot == std::string_view::npos || part.size() > 5 || !IsAsciiNumber(part))
            return std::nullopt;
        for (const char digit : part)
            parts[i] = parts[i] * 10 + static_cast<std::uint32_t>(digit - '0');
        if (parts[i] > 0xFFFF)
            return std::nullopt;
        // After the last part dot + 1 lies past the end, which remove_prefix must not be given.
        Text.remove_prefix(std::min(dot + 1, Text.size()));
    }
    return TFileVersion{parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]};
}

std::string VersionToStr(const TFileVersion& Version) {
    return std::to_string(Version.MS >> 16) + '.' + std::to_string(Version.MS & 0xFFFF) + '.' +
           std::to_string(Version.LS >> 16) + '.' + std::to_string(Version.LS & 0xFFFF);
}

// Compares numbers, not text: 1.10 is newer than 1.9. Equal versions are not newer.
bool IsNewerVersion(const TFileVersion& Current, const TFileVersion& Candidate) {
    if (Candidate.MS != Current.MS)
        return Candidate.MS > Current.MS;
    return Candidate.LS > Current.LS;
}
