#pragma once

#include "check/CheckLog.h"
#include "check/UpdateCheck.h"

#include <functional>
#include <optional>
#include <string>

// The log of a check without a window (--check): the window's log lines,
// written out as the window's log would show them, where each desktop writes
// them; nothing to clear.
class TCommandLineLog : public TCheckLog {
public:
    void ClearLog() override {}
    // Writes out the lines not written yet, for a log that keeps them a
    // while; the check calls it when it ends.
    virtual void WriteLog() {}
    // Why the log could not be written, the first reason; nothing while it could.
    const std::optional<std::string>& Lost() const { return lost_; }

protected:
    ~TCommandLineLog() = default;
    // The desktop could not write the log, and why: the check goes on to its
    // end, and then says so and fails. The first reason is kept.
    void LogNotWritten(const std::string& why);
    // Whether LogNotWritten was called; nothing more of the log need be tried.
    bool LogLost() const { return lost_.has_value(); }

private:
    std::optional<std::string> lost_;
};

// One check without a window (--check): `check` checks, writing into the log,
// and gives its outcome; the exit status of it (ExitStatusOf), or CheckFailed
// when the log could not be written: a script that reads the log would read
// less than the check found.
int RunCommandLineCheck(const std::function<TCheckOutcome()>& check, TCommandLineLog& log);

// The same, with the window's check, of the built-in address or the one given;
// here, so that a desktop whose console checks through the library does not
// link the window's check with the rule.
inline int RunCommandLineCheck(TUpdateCheck& check, TCommandLineLog& log,
                               const std::optional<std::string>& address) {
    return RunCommandLineCheck(
        [&] {
            check.CheckAddress(address.value_or(check.InfoFileURL));
            return check.LastOutcome();
        },
        log);
}
