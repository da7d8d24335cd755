#pragma once

#include "check/Transfer.h"
#include "trust/PublicKey.h"
#include "version/FileVersion.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct uc_config;

// A host's uc_config, checked and copied: what an updater checks for.
struct TUpdaterConfig {
    // A name fit to be a folder's and a registry key's: 1 to 64 bytes of
    // UTF-8, no control character, no '/' or '\', not "." or "..", no blank
    // at either end.
    std::string ProgramName;
    std::string Section;
    TFileVersion Version;
    std::string InfoUrl;
    std::vector<TPublicKey> PublicKeys;
    int SignatureMaxAgeDays = 0;
    // The limits the host gave in place of the program's own.
    std::optional<std::chrono::milliseconds> ConnectLimit;
    std::optional<std::chrono::milliseconds> StallLimit;
    std::optional<std::chrono::milliseconds> CheckLimit;

    // The program's limits of a transfer, with the host's in their place.
    void ApplyLimits(THTTPTransfer::TLimits& limits, bool check) const;
};

// The configuration, or nothing when any of it is a bad argument (a NULL or
// non-UTF-8 text, a size too small, a version that is not four numbers, an
// address that is not a web address, a key that is not a key, a name that
// cannot name a folder).
std::optional<TUpdaterConfig> ReadUpdaterConfig(const uc_config* config);
