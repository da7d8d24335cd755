#pragma once

#include "background/CheckLock.h"
#include "background/Notification.h"
#include "background/StartupRegistration.h"
#include "background/UserSettings.h"

#include <memory>
#include <optional>
#include <string>

// What each desktop keeps of a host program's automatic checks, under the
// program's name (TUpdaterConfig::ProgramName), apart from every other
// program's and from this program's own, as the program keeps its own: its
// settings, the lock of its automatic check and its start at log-in. The
// desktop's session folder (unix/session, windows/session) defines it; the
// library (library/AutomaticChecks.cpp) uses it.
class THostSession {
public:
    virtual ~THostSession() = default;

    virtual TUserSettings& Settings() = 0;
    // Held from Take until the session goes.
    virtual TCheckLock& CheckLock() = 0;
    // The program's start at log-in, whatever command it holds: Register
    // writes the one last given to SetCommand.
    virtual TStartupRegistration& Registration() = 0;
    // `program`: a full path, UTF-8; `argument`: empty for none. Raises
    // ERegistrationError, saying why, when the desktop cannot start that
    // command.
    virtual void SetCommand(const std::string& program, const std::string& argument) = 0;
};

namespace HostSession {

std::unique_ptr<THostSession> New(const std::string& programName);

// The running executable's full path, in UTF-8.
std::string RunningProgram();

// Shows the notification of a newer version, without actions: the host's
// program does not wait for an answer. Why it could not be shown, or
// nothing when it was. The desktop's notification folder (unix/notify,
// windows/notify) defines it.
std::optional<std::string> Notify(const std::string& programName,
                                  const TNotification& notification);

} // namespace HostSession
