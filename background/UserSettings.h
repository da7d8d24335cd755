#pragma once

#include "version/FileVersion.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Raised, saying why, when a setting cannot be kept.
class ESettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a desktop's settings have said of their values, so that each thing is
// said once: a window reads a value again at each click of its box.
class TSaidOnce {
public:
    // Whether the line is new; it is not from then on.
    bool First(const std::string& line) {
        if (std::find(said_.begin(), said_.end(), line) != said_.end())
            return false;
        said_.push_back(line);
        return true;
    }

private:
    std::vector<std::string> said_;
};

// What the user chose about automatic checks and what the last one did, kept
// per user by each desktop: on Linux in a file of the user's configuration
// folder (SettingsFile), on Windows under the program's key in
// HKEY_CURRENT_USER. A value that cannot be read reads as never set, and the
// desktop says why on standard error, once however often it is read again. Each Set keeps its one
// value and leaves the others as another copy of the program may just have written them; it raises
// ESettingsError when it cannot.
class TUserSettings {
public:
    // Whether the user allowed automatic checks; off until then.
    virtual bool AutomaticChecks() const = 0;
    virtual void SetAutomaticChecks(bool on) = 0;
    // When the last completed background check was made, in seconds since 1970.
    virtual std::optional<std::int64_t> LastBackgroundCheck() const = 0;
    virtual void SetLastBackgroundCheck(std::int64_t seconds) = 0;
    // The version the user chose to skip.
    virtual std::optional<TFileVersion> SkippedVersion() const = 0;
    virtual void SetSkippedVersion(const TFileVersion& version) = 0;

protected:
    ~TUserSettings() = default;
};
