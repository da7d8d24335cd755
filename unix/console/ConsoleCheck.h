#pragma once

#include "background/CommandLineCheck.h"
#include "check/BuildSettings.h"
#include "unix/net/EventLoopWait.h"
#include "unix/session/SignatureHistory.h"
#include "unix/ui/QtWarning.h"

#include <cstdio>

// --check on Linux: the update check in a core application, with libcurl, the
// Qt event loop and the record of accepted signatures the window keeps; its log
// goes to `output` line by line, and why a check failed to `errors`.
class ConsoleCheck : private TCommandLineLog, private TDateSource, private TAcceptedSignatures {
public:
    // The HTTP engines are libcurl's; tests give ones that trust their own authority.
    explicit ConsoleCheck(std::FILE* output = stdout, std::FILE* errors = stderr,
                          const TEngineMaker& newEngine = DesktopEngine);
    ~ConsoleCheck();
    ConsoleCheck(const ConsoleCheck&) = delete;
    ConsoleCheck& operator=(const ConsoleCheck&) = delete;

    static std::unique_ptr<THTTPEngine> DesktopEngine();

    // Checks the address, or the built-in one when none is given
    // (RunCommandLineCheck).
    int Run(const std::optional<std::string>& address);

private:
    void Log(const std::string& line) override;
    void ReportFailure(const std::string& line) override;
    TDateSettings DateSettings() const override;
    std::optional<std::int64_t> NewestSignature(const std::string& record) const override;
    void AcceptSignature(const std::string& record, std::int64_t timestamp) override;

    std::FILE* output_;
    std::FILE* errors_;
    SignatureHistory signatures_ = SignatureHistory::OfProgram(BuildSettings::kName, &QtWarning);
    EventLoopWait wait_;

public:
    // After what it runs in.
    TUpdateCheck UpdateCheck;
};
