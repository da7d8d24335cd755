/*
 * Runs the inherited check once and reports its outcome as an exit status.
 */
#include "background/CommandLineCheck.h"

#include "background/CommandLine.h"

int TCommandLineCheck::Run(const std::optional<std::string>& address) {
    // Set first, since InfoFileAddress() hands it to the check.
    address_ = address.value_or(InfoFileURL);
    Button1Click();
    return ExitStatusOf(LastOutcome());
}

std::unique_ptr<TDownloadFile> TCommandLineCheck::NewDownloadFile(const TWebAddress&,
                                                                  const std::string&) {
    throw EDownloadError("a check from the command line downloads nothing");
}
