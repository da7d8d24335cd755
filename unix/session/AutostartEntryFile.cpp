/*
 * Turns the start at log-in on by writing one desktop entry and off by removing it. The entry's
 * presence is the only record: IsRegistered does not read what it says. System errors from
 * ConfigFolder leave Register and Unregister as ERegistrationError, with the same text.
 */
#include "unix/session/AutostartEntryFile.h"

#include "background/AutostartEntry.h"
#include "check/BuildSettings.h"

#include <system_error>

namespace {

const std::string kEntryName = std::string(BuildSettings::kAppId) + ".desktop";

} // namespace

AutostartEntryFile::AutostartEntryFile(std::string program)
    : AutostartEntryFile(std::move(program), ConfigFolder::ConfigHome() + "/autostart") {}

AutostartEntryFile::AutostartEntryFile(std::string program, std::string folder)
    : program_(std::move(program)), folder_(std::move(folder)) {}

std::string AutostartEntryFile::fileName() const {
    return folder_.pathOf(kEntryName);
}

void AutostartEntryFile::Register() {
    const std::string entry = AutostartEntryText(program_);
    try {
        // Replaces an entry already there, so registering again brings the program's path up to
        // date.
        folder_.replace(kEntryName, entry, 0644);
    } catch (const std::system_error& error) {
        throw ERegistrationError(error.what());
    }
}

void AutostartEntryFile::Unregister() {
    try {
        folder_.remove(kEntryName);
    } catch (const std::system_error& error) {
        throw ERegistrationError(error.what());
    }
}

bool AutostartEntryFile::IsRegistered() const {
    return folder_.holds(kEntryName);
}
