/*
 * Reads one named section of an update-information text into a TUpdateInfo and builds the log
 * lines for it. ParseUpdateInfoText cuts the section out with ExtractBetween, cuts each element
 * out of that section, and hands the pieces to the converters and to releaseFile, releaseAddress
 * and ReadNotes. The pieces are views into the caller's text, while Info receives strings of its
 * own.
 */
#include "version/UpdateInfo.h"

#include "convert/Ascii.h"
#include "convert/ConvertError.h"
#include "convert/ShownText.h"
#include "convert/Utf8.h"
#include "version/ReleaseNotes.h"

#include <algorithm>
#include <charconv>

namespace {

// True for empty text too, so the caller has to test the length as well.
bool isHexDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(c) >= 0; });
}

// The release file's hash and size, when the section names them: both or
// neither, each well formed.
std::optional<TReleaseFile> releaseFile(std::string_view section) {
    // The opening tag alone decides whether an element is given. One without its closing tag comes
    // out of ExtractBetween empty and is then refused as malformed, not taken as absent.
    const bool hashGiven = section.find("<sha256>") != std::string_view::npos;
    const bool sizeGiven = section.find("<size>") != std::string_view::npos;
    if (!hashGiven && !sizeGiven)
        return std::nullopt;
    if (!hashGiven || !sizeGiven)
        throw EConvertError("the section names the release file's hash or its size, not both");
    const std::string_view hash = ExtractBetween(section, "<sha256>", "</sha256>");
    if (hash.size() != 64 || !isHexDigits(hash))
        throw EConvertError("'" + std::string(hash) +
                            "' is not a SHA-256 of 64 hexadecimal digits");
    const std::string_view size = ExtractBetween(section, "<size>", "</size>");
    // Lower case, so that comparing two TReleaseFile values does not depend on how the publisher
    // wrote the digits.
    TReleaseFile file{AsciiLowerCase(hash), 0};
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), file.Size);
    // from_chars stops at the first character that is no digit: "12kB" gives 12 with end short of
    // the text's end. A number too large for 64 bits gives an error code.
    if (error != std::errc() || end != size.data() + size.size() || !IsAsciiNumber(size))
        throw EConvertError("'" + std::string(size) + "' is not a size in bytes");
    return file;
}

// The release's address, which the window's field shows and gives back as it
// is: UTF-8 text of characters that can be shown (ShownText.h), of which the first
// kMaxUrlLength bytes are kept, up to where a character ends.
std::string releaseAddress(std::string_view url) {
    const std::optional<std::u32string> characters = DecodeUtf8(url);
    if (!characters)
        throw EConvertError("the address in <url> is not UTF-8 text");
    // The whole address is checked, including what the cut to kMaxUrlLength then drops.
    if (FirstUnshownCharacter(*characters))
        throw EConvertError("the address in <url> holds a control character, a line break or a "
                            "change of direction");
    return std::string(Utf8Prefix(url, TUpdateInfo::kMaxUrlLength));
}

} // namespace

std::string TUpdateInfo::NotesFirstLine() const {
    // Without a line break find gives npos, and substr then takes the whole text.
    return Notes.substr(0, Notes.find('\n'));
}

std::string_view ExtractBetween(std::string_view Text, std::string_view StartTag,
                                std::string_view EndTag) {
    const std::size_t start = Text.find(StartTag);
    const std::size_t end = Text.find(EndTag);
    if (start == std::string_view::npos || end == std::string_view::npos)
        return {};
    const std::size_t from = start + StartTag.size();
    // Also keeps end - from from wrapping round when the end tag comes first. For a ver element
    // holding 1.2 at the start of Text, from is 5 and end is 8, which leaves the 3 characters of
    // the value.
    if (end <= from)
        return {};
    return Text.substr(from, end - from);
}

std::optional<TUpdateInfoLog> ParseUpdateInfoText(std::string_view Text,
                                                  std::string_view SectionName,
                                                  const TDateSettings& dateSettings,
                                                  TUpdateInfo& Info) {
    const std::string name = AsciiLowerCase(SectionName);
    // Only the name asked for is lower-cased, not the text: for "App", a section headed "[app]" is
    // found and one headed "[App]" is not.
    const std::string_view section = ExtractBetween(Text, "[" + name + "]", "[/" + name + "]");
    if (section.empty())
        return std::nullopt;

    // Read whole before any of it is kept: a file with a good version and a bad
    // date changes nothing.
    TUpdateInfo read;
    const std::string_view versionText = ExtractBetween(section, "<ver>", "</ver>");
    StrToVersion(versionText, read.Version);
    read.Date = StrToDate(ExtractBetween(section, "<date>", "</date>"), dateSettings);
    read.URL = releaseAddress(ExtractBetween(section, "<url>", "</url>"));
    read.File = releaseFile(section);
    read.Notes = ReadNotes(ExtractBetween(section, "<notes>", "</notes>"));
    Info = std::move(read);

    // read has been moved from, so the values come from Info. The version is logged as the text
    // gave it, the date as it was converted.
    TUpdateInfoLog log{"Version:" + std::string(versionText),
                       "Date:" + DateToStr(Info.Date, dateSettings), "URL:" + Info.URL};
    if (Info.File) {
        log.push_back("SHA-256:" + Info.File->Sha256);
        log.push_back("Size:" + std::to_string(Info.File->Size));
    }
    for (std::string& line : NotesLogLines(Info.Notes))
        log.push_back(std::move(line));
    return log;
}
