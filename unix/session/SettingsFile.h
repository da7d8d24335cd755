#pragma once

#include "background/SettingsFile.h"
#include "unix/session/ConfigFolder.h"

// The user's settings of automatic checks in settings.conf, in the program's
// folder of the user's configuration, beside the record of accepted
// signatures. A start at log-in reads it before anything else is loaded.
class SettingsFile final : public TSettingsFile {
public:
    SettingsFile();
    // In another folder: for tests.
    explicit SettingsFile(std::string folder);

    std::string fileName() const { return folder_.pathOf(kFileName); }

private:
    static constexpr char kFileName[] = "settings.conf";
    // A file of settings is a few lines; one far larger is not the program's.
    static constexpr std::size_t kMaxSize = 64 * 1024;

    std::string Read() const override;
    void Update(const std::function<std::string(const std::string&)>& change) override;
    void Warn(const std::string& line) const override;

    ConfigFolder folder_;
};
