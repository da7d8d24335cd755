#pragma once

#include "background/CommandLineCheck.h"
#include "windows/net/MessageLoopWait.h"
#include "windows/ui/SettingsRegistry.h"
#include "windows/ui/SignatureRegistry.h"

#include <string>

// The check without a window (--check) on Windows: the log's lines on
// standard output, why a check failed on standard error, the user's short
// date format, the same record of signatures as the window's, and WinHTTP,
// waited for in a message loop.
class ConsoleCheck : public TCommandLineCheck {
public:
    // The key of the user's settings, with the record of signatures under it.
    explicit ConsoleCheck(const std::wstring& settingsKey = SettingsRegistry::DefaultSettingsKey());

protected:
    void Log(const std::string& line) override;
    TDateSettings DateSettings() const override;
    void ReportFailure(const std::string& line) override;
    std::optional<std::int64_t> NewestSignature(const std::string& record) const override;
    void AcceptSignature(const std::string& record, std::int64_t timestamp) override;
    void WaitForTransfer() override;
    void StopWaiting() override;

private:
    MessageLoopWait wait_;
    SignatureRegistry signatures_;
};
