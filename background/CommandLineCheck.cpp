/*
 * Runs one check and turns its outcome, or the loss of its log, into an exit status.
 */
#include "background/CommandLineCheck.h"

#include "background/CommandLine.h"

void TCommandLineLog::LogNotWritten(const std::string& why) {
    if (!lost_)
        lost_ = why;
}

int RunCommandLineCheck(const std::function<TCheckOutcome()>& check, TCommandLineLog& log) {
    const TCheckOutcome outcome = check();
    // Comes before Lost is asked, since this write can itself fail.
    log.WriteLog();
    if (log.Lost()) {
        log.ReportFailure("The log could not be written to standard output: " + *log.Lost());
        return ExitStatus::CheckFailed;
    }
    return ExitStatusOf(outcome);
}
