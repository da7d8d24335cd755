#pragma once

#include "background/CommandLineCheck.h"
#include "windows/net/MessageLoopWait.h"
#include "windows/session/SettingsRegistry.h"
#include "windows/ui/SignatureRegistry.h"

#include <string>

// The check without a window (--check) on Windows: the log's lines on
// standard output, why a check failed on standard error, the user's short
// date format, the same record of signatures as the window's, and WinHTTP,
// waited for in a message loop. The lines are written together whenever the
// check starts to wait and when it ends: a write per line cost more than the
// check's own work under Wine, and nothing is seen sooner by writing more
// often.
class ConsoleCheck : private TCommandLineLog,
                     protected TDateSource,
                     private TAcceptedSignatures,
                     private TTransferWait {
public:
    // The key of the user's settings, with the record of signatures under it.
    explicit ConsoleCheck(const std::wstring& settingsKey = SettingsRegistry::DefaultSettingsKey());
    virtual ~ConsoleCheck();
    ConsoleCheck(const ConsoleCheck&) = delete;
    ConsoleCheck& operator=(const ConsoleCheck&) = delete;

    // Checks the address, or the built-in one when none is given
    // (RunCommandLineCheck).
    int Run(const std::optional<std::string>& address);

protected:
    TDateSettings DateSettings() const override;

private:
    void Log(const std::string& line) override;
    void WriteLog() override;
    void ReportFailure(const std::string& line) override;
    std::optional<std::int64_t> NewestSignature(const std::string& record) const override;
    void AcceptSignature(const std::string& record, std::int64_t timestamp) override;
    void WaitForTransfer() override;
    void StopWaiting() override;

    std::string unwritten_;
    MessageLoopWait wait_;
    SignatureRegistry signatures_;

public:
    // After what it runs in.
    TUpdateCheck UpdateCheck;
};
