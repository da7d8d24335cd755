#pragma once

#include <cstdint>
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

bool IsNewerVersion(const TFileVersion& Current, const TFileVersion& Candidate);

// The version stamped into the named executable, 0.0.0.0 when the file has none
// or cannot be read. Each desktop reads its own executables' stamp: an ELF
// note on Linux (unix/version), the VERSIONINFO resource on Windows.
TFileVersion GetFileVersion(const std::string& FileName);
