#include "background/HostSession.h"

#include "unix/session/CheckLock.h"
#include "unix/session/ConfigFolder.h"
#include "unix/session/HostAutostartEntry.h"
#include "unix/session/SettingsFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The host's settings and lock in $XDG_CONFIG_HOME/<program name>/, as this
// program keeps its own in $XDG_CONFIG_HOME/<its name>/, and its entry among
// the autostart folder's.
class UnixHostSession final : public THostSession {
public:
    explicit UnixHostSession(const std::string& programName)
        : settings_(ConfigFolder::ProgramFolder(programName)),
          lock_(ConfigFolder::ProgramFolder(programName)),
          entry_(programName, ConfigFolder::ConfigHome() + "/autostart"), title_(programName) {}

    TUserSettings& Settings() override { return settings_; }
    TCheckLock& CheckLock() override { return lock_; }
    TStartupRegistration& Registration() override { return entry_; }
    void SetCommand(const std::string& program, const std::string& argument) override {
        entry_.SetCommand({program, argument, title_, {}});
    }

private:
    SettingsFile settings_;
    ::CheckLock lock_;
    HostAutostartEntry entry_;
    std::string title_;
};

} // namespace

std::unique_ptr<THostSession> HostSession::New(const std::string& programName) {
    return std::make_unique<UnixHostSession>(programName);
}

std::string HostSession::RunningProgram() {
    std::string path(4096, '\0');
    const ssize_t size = ::readlink("/proc/self/exe", path.data(), path.size());
    if (size < 0 || static_cast<std::size_t>(size) == path.size())
        throw ERegistrationError(std::string("the running program's path cannot be read: ") +
                                 std::strerror(errno));
    path.resize(static_cast<std::size_t>(size));
    return path;
}
