#include "unix/session/SettingsFile.h"

#include "check/BuildSettings.h"

#include <cstdio>
#include <system_error>

SettingsFile::SettingsFile() : SettingsFile(ConfigFolder::ProgramFolder(BuildSettings::kName)) {}

SettingsFile::SettingsFile(std::string folder) : folder_(std::move(folder)) {}

std::string SettingsFile::Read() const {
    try {
        // When the folder gives nothing, the text is empty rather than an error.
        return folder_.read(kFileName, kMaxSize).value_or(std::string());
    } catch (const std::system_error& error) {
        throw ESettingsError(error.what());
    }
}

void SettingsFile::Update(const std::function<std::string(const std::string&)>& change) {
    try {
        // Another copy may have changed another setting since this one read.
        folder_.whileLocked([&] { folder_.rewrite(kFileName, change(Read()), 0600); });
    } catch (const std::system_error& error) {
        throw ESettingsError(error.what());
    }
}

void SettingsFile::Warn(const std::string& line) const {
    std::fprintf(stderr, "%s: %s\n", fileName().c_str(), line.c_str());
}
