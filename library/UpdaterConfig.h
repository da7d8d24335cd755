#pragma once

#include "trust/PublicKey.h"
#include "version/FileVersion.h"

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
};

// The configuration, or nothing when any of it is a bad argument (a NULL or
// non-UTF-8 text, a size too small, a version that is not four numbers, an
// address that is not a web address, a key that is not a key, a name that
// cannot name a folder).
std::optional<TUpdaterConfig> ReadUpdaterConfig(const uc_config* config);
