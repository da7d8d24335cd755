#pragma once

#include "check/CheckParts.h"
#include "check/Download.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The download that "Download New File" starts, as the window shows it: its
// engine and timers, made when the first download starts; its progress, drawn
// at most ten times a second; and how it ended, in the log.
class TUpdateDownload : private TDownload::TListener {
public:
    TUpdateDownload(TCheckLog& log, TDownloadView& view, TEngineMaker newEngine,
                    TTimerMaker newTimer, TWakeMaker newWake);
    ~TUpdateDownload();
    TUpdateDownload(const TUpdateDownload&) = delete;
    TUpdateDownload& operator=(const TUpdateDownload&) = delete;

    // Downloads `address`, which `expected` describes, into the user's
    // downloads folder, to be kept under `name`. A verified file is opened,
    // unless there is a reason not to (`whyNotOpened`), which the log gives.
    void Start(const TWebAddress& address, const TReleaseFile& expected, const std::string& name,
               std::optional<std::string> whyNotOpened, const THTTPTransfer::TLimits& limits);
    // The progress window's Cancel: ends a running download.
    void Cancel();
    bool Running() const;
    // The window is closing: a running download ends, and nothing more of it
    // reaches the log or the view.
    void Close();

private:
    // The engine, the timers and the download, made when the first starts.
    struct TRunner;

    void DownloadRedirected(const TWebAddress& to) override;
    void DownloadProgress(std::uint64_t received, std::uint64_t total) override;
    void DownloadEnded(TDownload::TOutcome outcome) override;
    void showLatestProgress();
    void line(const std::string& text);

    TCheckLog& log_;
    TDownloadView& view_;
    TEngineMaker newEngine_;
    TTimerMaker newTimer_;
    TWakeMaker newWake_;
    std::unique_ptr<TRunner> runner_;
    std::string name_;
    // Why the running download's file, once verified, is not to be opened.
    std::optional<std::string> whyNotOpened_;
    // The download's progress last heard, and whether it waits to be shown
    // until the progress timer lets the window be drawn again.
    std::uint64_t received_ = 0;
    std::uint64_t total_ = 0;
    bool progressHeld_ = false;
    bool progressWaiting_ = false;
    bool closing_ = false;
};
