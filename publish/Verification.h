#pragma once

#include "trust/PublicKey.h"
#include "version/UpdateInfo.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// What a program built with these keys knows when it reads a file.
struct TReading {
    std::vector<TPublicKey> Keys;
    // The last segment of the address the program fetches the file from.
    std::string FileName;
    std::string Section;
    // Seconds since 1970.
    std::int64_t Now = 0;
    // The build's age limit for signatures, in days; 0: none.
    int MaxAgeDays = 0;
};

// Reads the file as such a program would, writing one line per step and what
// the program would log. Gives the section's values when the program would
// believe the file and find its section, with every value a reader in any
// region reads alike; nothing otherwise.
std::optional<TUpdateInfo> VerifyFile(std::string_view file, const TReading& reading,
                                      std::ostream& out);
