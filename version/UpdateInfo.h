#pragma once

#include "convert/DateTime.h"
#include "convert/ShortDate.h"
#include "version/FileVersion.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The newest release as the publisher's update-information file names it.
struct TUpdateInfo {
    TFileVersion Version;
    TDateTime Date = 0;
    std::string URL; // at most kMaxUrlLength characters

    // Addresses are kept to this many characters, here and in the window.
    static constexpr std::size_t kMaxUrlLength = 255;
};

// The text between the first StartTag and the first EndTag of Text (EndTag is
// searched from the start of Text). Empty when StartTag is absent, EndTag is
// absent, or EndTag does not stand after StartTag. The result views Text.
std::string_view ExtractBetween(std::string_view Text, std::string_view StartTag,
                                std::string_view EndTag);

// The log lines of a parse: "Version:", "Date:" and "URL:" with their values.
using TUpdateInfoLog = std::array<std::string, 3>;

// Reads the section "[name]" ... "[/name]" (the name lower-cased) of an
// update-information file into Info and gives the lines to log. Gives nothing,
// leaving Info alone, when the section is missing or empty. A version or date
// that cannot be converted raises EConvertError and leaves Info alone. A missing or empty version element gives
// version 0.0.0.0; a missing url element an empty URL.
std::optional<TUpdateInfoLog> ParseUpdateInfoText(std::string_view Text,
                                                  std::string_view SectionName,
                                                  const TDateSettings& dateSettings,
                                                  TUpdateInfo& Info);
