#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// major.minor.release.build, each 16 bits, held as an executable's fixed
// file-version record holds them.
struct TFileVersion {
    std::uint32_t MS = 0; // major << 16 | minor
    std::uint32_t LS = 0; // release << 16 | build

    friend bool operator==(const TFileVersion&, const TFileVersion&) = default;
};

// Parses exactly four dot-separated integers into Version. An empty Text leaves
// Version as it is; a malformed one raises EConvertError and also leaves it as it
// is. Each part keeps only its low 16 bits.
void StrToVersion(std::string_view Text, TFileVersion& Version);

std::string VersionToStr(const TFileVersion& Version);

// A version as the program keeps one among its own settings, read strictly
// where StrToVersion reads an update file's leniently: four decimal numbers of
// 0 to 65535 between dots, with no sign, prefix or blank, as VersionToStr
// writes them. Nothing for any other text, the empty one included.
std::optional<TFileVersion> ParseVersionSetting(std::string_view Text);

bool IsNewerVersion(const TFileVersion& Current, const TFileVersion& Candidate);

// The version stamped into the named executable, 0.0.0.0 when the file has none
// or cannot be read. Each desktop reads its own executables' stamp: an ELF
// note on Linux (unix/version), the VERSIONINFO resource on Windows.
TFileVersion GetFileVersion(const std::string& FileName);
