#pragma once

#include "check/UpdateCheck.h"
#include "windows/FailureReport.h"
#include "windows/net/MessageLoopWait.h"
#include "windows/net/WinHttpEngine.h"
#include "windows/net/WindowTimer.h"
#include "windows/net/WindowWake.h"

#include <map>
#include <string>
#include <vector>

// The check on Windows, in a form of the tests' and benchmarks' own: its log is
// a list of lines, its dates are written dd/MM/yyyy, it reports failures as
// the program does, and it waits for transfers in the message loop of the
// caller's thread, on WinHTTP.
class CheckUnderTest : private TCheckLog,
                       private TDateSource,
                       private TAcceptedSignatures,
                       private TReleaseView,
                       private TTransferWait {
public:
    CheckUnderTest()
        : check_({.Log = *this,
                  .Dates = *this,
                  .Signatures = *this,
                  .Wait = *this,
                  .NewEngine = &WinHttpEngine::New,
                  .NewTimer = &WindowTimer::New,
                  .NewWake = &WindowWake::New,
                  .Release = this}) {
        check_.SectionName = "Update";
        check_.LocalVersion = {1 << 16, 0};
    }

    std::vector<std::string> log;
    std::string address;
    TNMHTTP& http() { return *check_.NMHTTP1; }
    void Button1Click() { check_.Button1Click(); }

private:
    void ClearLog() override { log.clear(); }
    void Log(const std::string& line) override { log.push_back(line); }
    void ShowProgram(const std::string&, const std::string&, const std::string&) override {}
    std::string InfoFileAddress() const override { return address; }
    void ShowNewRelease(const std::string&, const std::string&, const std::string&) override {}
    void SetCheckRunning(bool) override {}
    TDateSettings DateSettings() const override {
        return {*TShortDateFormat::FromPattern("dd/MM/yyyy"), 2026};
    }
    void ReportFailure(const std::string& line) override { WriteDiagnostic(line); }
    std::optional<std::int64_t> NewestSignature(const std::string&) const override {
        return std::nullopt;
    }
    void AcceptSignature(const std::string&, std::int64_t) override {}
    void WaitForTransfer() override { wait_.WaitForTransfer(); }
    void StopWaiting() override { wait_.StopWaiting(); }

    MessageLoopWait wait_;
    TUpdateCheck check_;
};
