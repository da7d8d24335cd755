#include "background/CommandLineCheck.h"

#include "background/CommandLine.h"

void TCommandLineLog::LogNotWritten(const std::string& why) {
    if (!lost_)
        lost_ = why;
}

int RunCommandLineCheck(TUpdateCheck& check, TCommandLineLog& log,
                        const std::optional<std::string>& address) {
    check.CheckAddress(address.value_or(check.InfoFileURL));
    log.WriteLog();
    if (log.Lost()) {
        log.ReportFailure("The log could not be written to standard output: " + *log.Lost());
        return ExitStatus::CheckFailed;
    }
    return ExitStatusOf(check.LastOutcome());
}
