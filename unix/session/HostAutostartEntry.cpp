#include "unix/session/HostAutostartEntry.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace {

// As for the program's own entry.
constexpr std::size_t kEntryLimit = 64 * 1024;

} // namespace

HostAutostartEntry::HostAutostartEntry(const std::string& programName, std::string folder)
    : entryName_(programName + ".background.desktop"), folder_(std::move(folder)) {}

void HostAutostartEntry::SetCommand(TAutostartCommand command) {
    AutostartEntryText(command);
    command_ = std::move(command);
}

void HostAutostartEntry::Register() {
    if (!command_)
        throw ERegistrationError("no command to start at log-in was given");
    const std::string entry = AutostartEntryText(*command_);
    try {
        folder_.replace(entryName_, entry, 0644);
    } catch (const std::system_error& error) {
        throw ERegistrationError(error.what());
    }
}

void HostAutostartEntry::Unregister() {
    try {
        folder_.remove(entryName_);
    } catch (const std::system_error& error) {
        throw ERegistrationError(error.what());
    }
}

bool HostAutostartEntry::IsRegistered() const {
    std::optional<std::string> entry;
    try {
        entry = folder_.read(entryName_, kEntryLimit);
    } catch (const std::system_error&) {
        return false;
    }
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    std::string program;
    return entry &&
           AutostartEntryStateOfAny(*entry, desktops ? desktops : "", program) ==
               TAutostartEntryState::Starts &&
           ::access(program.c_str(), X_OK) == 0;
}
