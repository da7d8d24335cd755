#pragma once

#include "check/UpdateCheck.h"

#include <optional>
#include <string>

// One check without a window (--check): the window's check, of the built-in
// address or the one given, its log lines written out as the window's log would
// show them. Each desktop derives from it and supplies where the lines go, its
// engine, its timer, the event loop the check waits in, the user's date format
// and the record of accepted signatures, as its window does.
class TCommandLineCheck : public TUpdateCheck {
public:
    // Checks the address, or the built-in one when none is given, and gives
    // the exit status of the outcome (ExitStatusOf), or CheckFailed when the
    // log could not be written: a script that reads the log would read less
    // than the check found.
    int Run(const std::optional<std::string>& address);

protected:
    using TUpdateCheck::TUpdateCheck;

    // The desktop could not write the log, and why: the check goes on to its
    // end, and then says so (ReportFailure) and fails. The first reason is kept.
    void LogNotWritten(const std::string& why);
    // Whether LogNotWritten was called; nothing more of the log need be tried.
    bool LogLost() const { return logLost_.has_value(); }

private:
    // No window: no fields, no download and nothing to open.
    void ClearLog() override {}
    std::string InfoFileAddress() const override { return address_; }
    std::string DownloadFieldText() const override { return {}; }
    void OpenAddress(const std::string&) override {}
    void ShowNewRelease(const std::string&, const std::string&, const std::string&) override {}
    void SetCheckRunning(bool) override {}
    std::unique_ptr<TDownloadFile> NewDownloadFile(const TWebAddress&) override;
    void ShowDownloadProgress(const std::string&, std::uint64_t, std::uint64_t) override {}
    void HideDownloadProgress() override {}
    void OpenFile(const std::string&) override {}

    std::string address_;
    std::optional<std::string> logLost_;
};
