#include "version/UpdateInfo.h"

#include "convert/Ascii.h"

std::string_view ExtractBetween(std::string_view Text, std::string_view StartTag,
                                std::string_view EndTag) {
    const std::size_t start = Text.find(StartTag);
    const std::size_t end = Text.find(EndTag);
    if (start == std::string_view::npos || end == std::string_view::npos)
        return {};
    const std::size_t from = start + StartTag.size();
    if (end <= from)
        return {};
    return Text.substr(from, end - from);
}

std::optional<TUpdateInfoLog> ParseUpdateInfoText(std::string_view Text,
                                                  std::string_view SectionName,
                                                  const TDateSettings& dateSettings,
                                                  TUpdateInfo& Info) {
    const std::string name = AsciiLowerCase(SectionName);
    const std::string_view section = ExtractBetween(Text, "[" + name + "]", "[/" + name + "]");
    if (section.empty())
        return std::nullopt;

    // Read whole before any of it is kept: a file with a good version and a bad
    // date changes nothing.
    TUpdateInfo read;
    const std::string_view versionText = ExtractBetween(section, "<ver>", "</ver>");
    StrToVersion(versionText, read.Version);
    read.Date = StrToDate(ExtractBetween(section, "<date>", "</date>"), dateSettings);
    read.URL = ExtractBetween(section, "<url>", "</url>").substr(0, TUpdateInfo::kMaxUrlLength);
    Info = std::move(read);

    return TUpdateInfoLog{"Version:" + std::string(versionText),
                          "Date:" + DateToStr(Info.Date, dateSettings), "URL:" + Info.URL};
}
