#pragma once

#include "check/CheckOutcome.h"
#include "check/Download.h"
#include "check/HashAuthority.h"
#include "check/NMHTTP.h"
#include "trust/SignedFile.h"
#include "version/UpdateInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The update check as the window runs it, on every desktop: from the press of
// "Check Version" to the last suggestion line, and the download that
// "Download New File" starts. Each desktop's window derives from it and
// supplies the form it runs in (the protected functions below), its HTTP
// engines and its timers.
class TUpdateCheck : private TTransferWait, private TDownload::TListener {
private:
    // Before NMHTTP1 and the download, which use them until they are gone.
    std::unique_ptr<THTTPEngine> engine_;
    std::unique_ptr<TTimer> timer_;
    std::unique_ptr<THTTPEngine> downloadEngine_;
    std::unique_ptr<TTimer> downloadTimer_;
    std::unique_ptr<TTimer> diskTimer_;
    std::unique_ptr<TTimer> progressTimer_;

public:
    using TEngineMaker = std::function<std::unique_ptr<THTTPEngine>()>;
    using TTimerMaker = std::function<std::unique_ptr<TTimer>()>;

    virtual ~TUpdateCheck();

    // The release the last successful check found.
    TUpdateInfo NewInfo;
    // This program's section in the update-information file.
    std::string SectionName;
    TFileVersion LocalVersion;
    // When this program's executable was last modified.
    TDateTime LocalDate = 0;
    std::string InfoFileURL;
    // The publisher's keys: with any, a check believes only what they signed.
    std::vector<TPublicKey> PublisherKeys;
    // With keys, the oldest signature believed, in days; 0: no limit.
    int SignatureMaxAgeDays = 0;

    const std::unique_ptr<TNMHTTP> NMHTTP1;
    TDownload::TimeOuts DownloadTimeOut;

    void Button1Click();
    // "Download New File". When the last successful check found the release
    // file's hash and size and the "Program Update URL" field still holds the
    // address it found, the program downloads the file itself and keeps it in
    // the user's downloads folder only when both match; it opens it only when
    // the hash was authenticated (WhyNotOpened). Otherwise it hands the field's
    // address to the desktop, when it is a web address that the desktop's
    // opener reads as it is written, and logs that it did not when it is not,
    // or when the field is empty.
    void SpeedButton1Click();
    // The progress window's Cancel: ends a running download.
    void CancelDownload();
    bool Downloading() const { return download_.Running(); }
    // Reads the update-information file into Info and logs what it found; false
    // when the file has no section of this program. Raises EConvertError.
    bool ParseUpdateInfo(std::string_view Text, TUpdateInfo& Info);
    void ShowSuggestion(bool Success);
    // What the last check that reached its suggestion decided.
    TCheckOutcome LastOutcome() const { return outcome_; }

    // The about box's three lines, separated by line breaks.
    static std::string AboutText();

protected:
    // The check and the download each have an engine and a timer of their own,
    // so that one may run while the other does; the download's file thread
    // reaches the window through wakes.
    TUpdateCheck(const TEngineMaker& newEngine, const TTimerMaker& newTimer,
                 const TWakeMaker& newWake);

    // The state every window starts with: this program's section, its own
    // version and when its executable was written, the built-in address of the
    // update-information file, and the publisher's keys and age limit.
    void FormCreate(const TFileVersion& localVersion, TDateTime localDate);
    // The window is closing: a check waiting for its transfer ends now, so does
    // a download, and nothing more of either reaches the form. Each desktop
    // calls it before its form goes.
    void FormClosing();

    // The form. The log's lines are UTF-8, apart from what the fetched file
    // brings, which is shown as the file has it.
    virtual void ClearLog() = 0;
    virtual void Log(const std::string& line) = 0;
    // The address in the field of the update-information file, in UTF-8.
    virtual std::string InfoFileAddress() const = 0;
    // The text of the "Program Update URL" field, in UTF-8.
    virtual std::string DownloadFieldText() const = 0;
    // Hands a web address, in TWebAddress's spelling, to the desktop's opener.
    virtual void OpenAddress(const std::string& address) = 0;
    // The address as the desktop's opener reads it, written out as it would
    // hand it on: empty when it refuses it. An address it reads otherwise is
    // not opened. An opener that hands on the text as it stands keeps this:
    // DownloadAddress already refuses what such an opener would rewrite.
    virtual std::string OpenersReading(const std::string& address) const { return address; }
    // Fills the fields of the release found. The address is UTF-8 without a
    // control character: DownloadFieldText gives it back as it is until the
    // user changes it.
    virtual void ShowNewRelease(const std::string& version, const std::string& url,
                                const std::string& date) = 0;
    // While a check runs, "Check Version" cannot start another.
    virtual void SetCheckRunning(bool running) = 0;
    // The user's short date format, for the file's dates and the fields.
    virtual TDateSettings DateSettings() const = 0;
    // Why a check or a download failed, a line for whoever reads the program's
    // output: the log keeps to its lines.
    virtual void ReportFailure(const std::string& line) = 0;
    // A file in the user's downloads folder for the file downloaded from
    // `source`, which touches no disk until the download's thread makes it
    // (DownloadFile.h). Raises EDownloadError when the desktop names no
    // downloads folder.
    virtual std::unique_ptr<TDownloadFile> NewDownloadFile(const TWebAddress& source) = 0;
    // Shows the progress window, or brings it up to date: the file's name and
    // the bytes received of the total. It offers Cancel (CancelDownload).
    virtual void ShowDownloadProgress(const std::string& fileName, std::uint64_t received,
                                      std::uint64_t total) = 0;
    virtual void HideDownloadProgress() = 0;
    // Hands a downloaded and verified file to the desktop's opener.
    virtual void OpenFile(const std::string& path) = 0;
    // The record of accepted signatures, by the address the file was fetched
    // from, as it is shown (TWebAddress::Shown).
    virtual std::optional<std::int64_t> NewestSignature(const std::string& record) const = 0;
    virtual void AcceptSignature(const std::string& record, std::int64_t timestamp) = 0;
    // And the event loop a check waits in (TTransferWait).
    using TTransferWait::StopWaiting;
    using TTransferWait::WaitForTransfer;

private:
    void NMHTTP1HostResolved();
    void NMHTTP1Connect();
    void NMHTTP1Status(const std::string& Status);
    void NMHTTP1Disconnect();
    void NMHTTP1ConnectionFailed();
    void NMHTTP1Redirect(const std::string& Url);

    // The one place lines reach the log: none once the window is closing.
    void AppendToLog(const std::string& line);
    void Check();
    void StartDownload(const TWebAddress& address);
    void ShowLatestProgress();

    void DownloadRedirected(const TWebAddress& to) override;
    void DownloadProgress(std::uint64_t received, std::uint64_t total) override;
    void DownloadEnded(TDownload::TOutcome outcome) override;
    // With publisher keys, verifies the file fetched under that file name from
    // the address whose record is `record`, and logs the outcome; nothing
    // without keys.
    std::optional<TVerifiedFile> VerifySignature(const std::string& fileName,
                                                 const std::string& record, std::string_view file);
    // Why a file fetched whole gave no release: its status, the signature
    // refused, or the section it lacks.
    std::string WhyNothingFound(const std::optional<TVerifiedFile>& verified) const;

    TDownload download_;
    std::string downloadName_;
    // What vouches for NewInfo's hash, as the check that read it found.
    THashAuthority hashAuthority_ = THashAuthority::None;
    // Why the running download's file, once verified, is not to be opened.
    std::optional<std::string> whyNotOpened_;
    // The download's progress last heard, and whether it waits to be shown
    // until progressTimer_ lets the window be drawn again.
    std::uint64_t received_ = 0;
    std::uint64_t total_ = 0;
    bool progressHeld_ = false;
    bool progressWaiting_ = false;
    TCheckOutcome outcome_ = TCheckOutcome::Failed;
    bool checking_ = false;
    bool closing_ = false;
};
