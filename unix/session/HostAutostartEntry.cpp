#include "unix/session/HostAutostartEntry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// As for the program's own entry.
constexpr std::size_t kEntryLimit = 64 * 1024;

// Why the desktop would not start the program, which must be a file it may
// run; nothing when it would.
std::optional<std::string> whyNotStartable(const std::string& program) {
    struct stat status {};
    if (::stat(program.c_str(), &status) != 0)
        return std::strerror(errno);
    if (!S_ISREG(status.st_mode))
        return "it is not a file";
    if (::access(program.c_str(), X_OK) != 0)
        return std::strerror(errno);
    return std::nullopt;
}

} // namespace

HostAutostartEntry::HostAutostartEntry(const std::string& programName, std::string folder)
    : entryName_(programName + ".background.desktop"), folder_(std::move(folder)) {}

void HostAutostartEntry::SetCommand(TAutostartCommand command) {
    AutostartEntryText(command);
    // The desktop would not start it (TryExec), and the consent would read as
    // not given.
    if (const std::optional<std::string> why = whyNotStartable(command.Program))
        throw ERegistrationError("the program " + command.Program + " cannot be started: " + *why);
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
           !whyNotStartable(program);
}
