#include "background/HostSession.h"

#include "windows/ProgramFile.h"
#include "windows/Text.h"
#include "windows/session/CheckLock.h"
#include "windows/session/RunKeyValue.h"
#include "windows/session/SettingsRegistry.h"

namespace {

// The host's settings under its key (SettingsRegistry::SettingsKeyOf), beside
// its record of signatures, the lock of its automatic check named after it in
// the user's session, and its value of the Run key, as this program keeps its
// own under its own names.
class WindowsHostSession final : public THostSession {
public:
    explicit WindowsHostSession(const std::string& programName)
        : settings_(SettingsRegistry::SettingsKeyOf(programName)),
          lock_(L"Local\\" + Widen(programName) + L" automatic check"), value_(programName) {}

    TUserSettings& Settings() override { return settings_; }
    TCheckLock& CheckLock() override { return lock_; }
    TStartupRegistration& Registration() override { return value_; }
    void SetCommand(const std::string& program, const std::string& argument) override {
        value_.SetCommand(program, argument);
    }

private:
    SettingsRegistry settings_;
    ::CheckLock lock_;
    HostRunValue value_;
};

} // namespace

std::unique_ptr<THostSession> HostSession::New(const std::string& programName) {
    return std::make_unique<WindowsHostSession>(programName);
}

std::string HostSession::RunningProgram() {
    return Narrow(ProgramFile());
}
