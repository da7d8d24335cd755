#include "background/CommandLineCheck.h"

#include "background/CommandLine.h"

int TCommandLineCheck::Run(const std::optional<std::string>& address) {
    address_ = address.value_or(InfoFileURL);
    Button1Click();
    if (logLost_) {
        ReportFailure("The log could not be written to standard output: " + *logLost_);
        return ExitStatus::CheckFailed;
    }
    return ExitStatusOf(LastOutcome());
}

void TCommandLineCheck::LogNotWritten(const std::string& why) {
    if (!logLost_)
        logLost_ = why;
}

std::unique_ptr<TDownloadFile> TCommandLineCheck::NewDownloadFile(const TWebAddress&) {
    throw EDownloadError(TFileFailure::FolderMissing,
                         "a check from the command line downloads nothing");
}
