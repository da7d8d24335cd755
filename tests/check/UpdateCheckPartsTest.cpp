#include "check/UpdateCheck.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

// The update check as the parts a desktop hands it make it: what it makes of
// them, and what it does without a window's views.

namespace {

// An engine that cannot start, so that a check ends at once, in the caller.
class RefusingEngine : public THTTPEngine {
public:
    void Start(const THTTPRequest&, TObserver&) override {
        throw EHTTPError(THTTPFailure::ConnectFailed, "no network in this test");
    }
    void Cancel() override {}
    void Hold() override {}
    void Resume() override {}
};

// A timer that expires when the check waits, at once.
class WaitedTimer : public TTimer {
public:
    explicit WaitedTimer(std::function<void()>& expiry) : expiry_(expiry) {}
    void Start(std::chrono::milliseconds, std::function<void()> expired) override {
        expiry_ = std::move(expired);
    }
    void Stop() override { expiry_ = nullptr; }

private:
    std::function<void()>& expiry_;
};

// A script's parts: a log of lines, dates dd/MM/yyyy, no record, and a wait
// in which the timer the transfer set expires.
class ScriptParts : public TCheckLog,
                    public TDateSource,
                    public TAcceptedSignatures,
                    public TTransferWait {
public:
    void ClearLog() override { lines.clear(); }
    void Log(const std::string& line) override { lines.push_back(line); }
    void ReportFailure(const std::string& line) override { failures.push_back(line); }
    TDateSettings DateSettings() const override {
        return {*TShortDateFormat::FromPattern("dd/MM/yyyy"), 2026};
    }
    std::optional<std::int64_t> NewestSignature(const std::string&) const override {
        return std::nullopt;
    }
    void AcceptSignature(const std::string&, std::int64_t) override {}
    void WaitForTransfer() override {
        if (auto expired = std::exchange(expiry, nullptr))
            expired();
    }
    void StopWaiting() override {}

    TCheckParts parts(TDownloadView* download = nullptr) {
        return {.Log = *this,
                .Dates = *this,
                .Signatures = *this,
                .Wait = *this,
                .NewEngine =
                    [this] {
                        ++engines;
                        return std::make_unique<RefusingEngine>();
                    },
                .NewTimer =
                    [this] {
                        ++timers;
                        return std::make_unique<WaitedTimer>(expiry);
                    },
                .NewWake = [](std::function<void()>) -> std::unique_ptr<TWake> { return nullptr; },
                .Download = download};
    }

    std::vector<std::string> lines;
    std::vector<std::string> failures;
    std::function<void()> expiry;
    int engines = 0;
    int timers = 0;
};

// A window's download view on a desktop that names no downloads folder.
class NoDownloadsFolder : public TDownloadView {
public:
    std::string DownloadFieldText() const override { return field; }
    void OpenAddress(const std::string&) override { ADD_FAILURE() << "nothing was to be opened"; }
    std::unique_ptr<TDownloadFile> NewDownloadFile(const TWebAddress&) override { return nullptr; }
    void ShowDownloadProgress(const std::string&, const std::string&, int) override { ++shown; }
    void HideDownloadProgress() override {}
    void OpenFile(const std::string&) override { ADD_FAILURE() << "nothing was to be opened"; }

    std::string field;
    int shown = 0;
};

TEST(UpdateCheckParts, ACheckWithoutAViewMakesNothingForADownload) {
    ScriptParts script;
    TUpdateCheck check(script.parts());
    EXPECT_EQ(script.engines, 1);
    EXPECT_EQ(script.timers, 1);

    check.SectionName = "Update";
    check.CheckAddress("http://127.0.0.1:9/update.txt");
    EXPECT_EQ(check.LastOutcome(), TCheckOutcome::Failed);
    ASSERT_FALSE(script.lines.empty());
    EXPECT_EQ(script.lines.front(), "Begin Update ...");
    EXPECT_EQ(script.lines.back(), "Check Setup Try Again");
    EXPECT_EQ(script.failures,
              std::vector<std::string>{"The update check failed: no network in this test"});
    // Without a download's view the button does nothing at all.
    script.lines.clear();
    check.SpeedButton1Click();
    EXPECT_TRUE(script.lines.empty());
    EXPECT_EQ(script.engines, 1);
    EXPECT_EQ(script.timers, 1);
}

TEST(UpdateCheckParts, ADownloadIsMadeOnlyOnceItCanStart) {
    ScriptParts script;
    NoDownloadsFolder view;
    TUpdateCheck check(script.parts(&view));
    EXPECT_EQ(script.engines, 1);
    EXPECT_EQ(script.timers, 1);

    check.NewInfo.URL = view.field = "http://127.0.0.1:9/setup.exe";
    check.NewInfo.File = TReleaseFile{std::string(64, 'a'), 1};
    check.SpeedButton1Click();
    EXPECT_EQ(script.lines,
              (std::vector<std::string>{"Begin Download ...", "Download Failed",
                                        "Reason: the downloads folder does not exist"}));
    EXPECT_EQ(script.failures, std::vector<std::string>{
                                   "The download failed: the desktop names no downloads folder"});
    EXPECT_EQ(view.shown, 0);
    EXPECT_EQ(script.engines, 1);
    EXPECT_EQ(script.timers, 1);
    EXPECT_FALSE(check.Downloading());
}

} // namespace
