#pragma once

#include "version/FileVersion.h"

#include <optional>
#include <string>

// The version the user chose to skip, as a setting writes it: a text that is
// empty or not a version skips none, and `why` says why. An empty text would
// otherwise read as 0.0.0.0, which skips nothing.
std::optional<TFileVersion> ReadSkippedVersion(const std::string& text, std::string& why);
