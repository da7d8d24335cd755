#pragma once

#include "background/UserSettings.h"

#include <functional>
#include <string>

// The user's settings kept in a text file, as the Linux desktop keeps them: one
// line "name = value" for each, so that a person can read it; lines that say
// something else, and settings of other versions of the program, are kept as
// they stand. The desktop supplies the file; the names, the values and what a
// malformed one means are the same wherever a file is used.
class TSettingsFile : public TUserSettings {
public:
    bool AutomaticChecks() const override;
    void SetAutomaticChecks(bool on) override;
    std::optional<std::int64_t> LastBackgroundCheck() const override;
    void SetLastBackgroundCheck(std::int64_t seconds) override;
    std::optional<TFileVersion> SkippedVersion() const override;
    void SetSkippedVersion(const TFileVersion& version) override;

protected:
    ~TSettingsFile() = default;

    // The file's text as it is now; empty when there is no file. Raises
    // ESettingsError when it cannot be read.
    virtual std::string Read() const = 0;
    // Replaces the file's text, in one step and under a lock that other copies
    // of the program take too, with what `change` makes of the text the file
    // holds then. Raises ESettingsError.
    virtual void Update(const std::function<std::string(const std::string&)>& change) = 0;
    // Says on standard error what is wrong with the file.
    virtual void Warn(const std::string& line) const = 0;

private:
    // The text of the last line of that name; nothing when there is none or the
    // file cannot be read.
    std::optional<std::string> Value(const char* name) const;
    void SetValue(const char* name, const std::string& value);
    // Says each thing once, however many reads of the file find it again.
    void WarnOnce(const std::string& line) const;

    mutable TSaidOnce said_;
};
