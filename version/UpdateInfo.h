#pragma once

#include "convert/DateTime.h"
#include "convert/ShortDate.h"
#include "version/FileVersion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the publisher says of the release's file, so that the program can
// believe the bytes it downloads: their SHA-256 and their number.
struct TReleaseFile {
    std::string Sha256; // 64 hexadecimal digits, lower case
    std::uint64_t Size = 0;

    friend bool operator==(const TReleaseFile&, const TReleaseFile&) = default;
};

// The newest release as the publisher's update-information file names it.
struct TUpdateInfo {
    TFileVersion Version;
    TDateTime Date = 0;
    std::string URL; // UTF-8, at most kMaxUrlLength bytes
    // When the section names the file's hash and size (<sha256>, <size>).
    std::optional<TReleaseFile> File;
    // The release notes (<notes>) as ReadNotes keeps them; empty when there
    // are none.
    std::string Notes;

    // The notes' first line, empty when there are none.
    std::string NotesFirstLine() const;

    // Addresses are kept to this many bytes, here and in the window.
    static constexpr std::size_t kMaxUrlLength = 255;
};

// The text between the first StartTag and the first EndTag of Text (EndTag is
// searched from the start of Text). Empty when StartTag is absent, EndTag is
// absent, or EndTag does not stand after StartTag. The result views Text.
std::string_view ExtractBetween(std::string_view Text, std::string_view StartTag,
                                std::string_view EndTag);

// The log lines of a parse: "Version:", "Date:" and "URL:" with their values,
// then "SHA-256:" and "Size:" when the section names them, then the release
// notes' lines when it has notes.
using TUpdateInfoLog = std::vector<std::string>;

// Reads the section "[name]" ... "[/name]" (the name lower-cased) of an
// update-information file into Info and gives the lines to log. Gives nothing,
// leaving Info alone, when the section is missing or empty. A version or date
// that cannot be converted raises EConvertError and leaves Info alone; so do a
// <sha256> without a <size> or the other way round, a hash that is not 64
// hexadecimal digits, a size that is not a decimal number, a url element that
// is not UTF-8 or holds a control character or a line or paragraph separator,
// which the window could not show as it is, and notes that ReadNotes refuses.
// A missing or empty version element gives version 0.0.0.0; a missing url
// element an empty URL, a missing notes element no notes. Linear in the
// text's length.
std::optional<TUpdateInfoLog> ParseUpdateInfoText(std::string_view Text,
                                                  std::string_view SectionName,
                                                  const TDateSettings& dateSettings,
                                                  TUpdateInfo& Info);
