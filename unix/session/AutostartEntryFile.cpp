#include "unix/session/AutostartEntryFile.h"

#include "background/AutostartEntry.h"
#include "check/BuildSettings.h"

#include <cstdlib>
#include <sys/stat.h>
#include <system_error>

namespace {

const std::string kEntryName = std::string(BuildSettings::kAppId) + ".background.desktop";
// The menu entry's name, which earlier versions gave their autostart entry.
const std::string kEarlierEntryName = std::string(BuildSettings::kAppId) + ".desktop";
// Far more than any entry of a few keys; an entry larger is no entry of the
// program's.
constexpr std::size_t kEntryLimit = 64 * 1024;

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
        folder_.replace(kEntryName, entry, 0644);
        // Else the program would start twice at log-in.
        removeEarlierEntry();
    } catch (const std::system_error& error) {
        throw ERegistrationError(error.what());
    }
}

void AutostartEntryFile::Unregister() {
    try {
        folder_.remove(kEntryName);
        removeEarlierEntry();
    } catch (const std::system_error& error) {
        throw ERegistrationError(error.what());
    }
}

bool AutostartEntryFile::IsRegistered() const {
    return stateOf(kEntryName) == TAutostartEntryState::Starts ||
           (holdsEarlierEntry() && stateOf(kEarlierEntryName) == TAutostartEntryState::Starts);
}

TAutostartEntryState AutostartEntryFile::stateOf(const std::string& name) const {
    try {
        // Through a link, as the desktop reads it; a link that leads
        // nowhere is no entry.
        const std::optional<std::string> entry = folder_.read(name, kEntryLimit);
        const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
        return entry ? AutostartEntryStateOf(*entry, program_, desktops ? desktops : "")
                     : TAutostartEntryState::Foreign;
    } catch (const std::system_error&) {
        return TAutostartEntryState::Foreign;
    }
}

bool AutostartEntryFile::holdsEarlierEntry() const {
    // The program wrote a file there, never a link.
    struct stat status {};
    return ::lstat(folder_.pathOf(kEarlierEntryName).c_str(), &status) == 0 &&
           S_ISREG(status.st_mode) && stateOf(kEarlierEntryName) != TAutostartEntryState::Foreign;
}

void AutostartEntryFile::removeEarlierEntry() {
    if (holdsEarlierEntry())
        folder_.remove(kEarlierEntryName);
}
