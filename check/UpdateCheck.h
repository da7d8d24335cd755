#pragma once

#include "check/NMHTTP.h"
#include "trust/SignedFile.h"
#include "version/UpdateInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The update check as the window runs it, on every desktop: from the press of
// "Check Version" to the last suggestion line. Each desktop's window derives
// from it and supplies the form it runs in (the protected functions below),
// its HTTP engine and its timer.
class TUpdateCheck : private TTransferWait {
private:
    // Before NMHTTP1, which uses them until it is gone.
    std::unique_ptr<THTTPEngine> engine_;
    std::unique_ptr<TTimer> timer_;

public:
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

    void Button1Click();
    // "Download New File": hands the address in the "Program Update URL" field
    // to the desktop, when it is a web address; logs that it did not otherwise.
    void SpeedButton1Click();
    // Reads the update-information file into Info and logs what it found; false
    // when the file has no section of this program. Raises EConvertError.
    bool ParseUpdateInfo(std::string_view Text, TUpdateInfo& Info);
    void ShowSuggestion(bool Success);

    // The about box's three lines, separated by line breaks.
    static std::string AboutText();

protected:
    TUpdateCheck(std::unique_ptr<THTTPEngine> engine, std::unique_ptr<TTimer> timer);

    // The state every window starts with: this program's section, its own
    // version and when its executable was written, the built-in address of the
    // update-information file, and the publisher's keys and age limit.
    void FormCreate(const TFileVersion& localVersion, TDateTime localDate);
    // The window is closing: a check waiting for its transfer ends now, and
    // nothing more of it reaches the form. Each desktop calls it before its
    // form goes.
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
    // Fills the fields of the release found.
    virtual void ShowNewRelease(const std::string& version, const std::string& url,
                                const std::string& date) = 0;
    // While a check runs, "Check Version" cannot start another.
    virtual void SetCheckRunning(bool running) = 0;
    // The user's short date format, for the file's dates and the fields.
    virtual TDateSettings DateSettings() const = 0;
    // Why a check failed, for whoever reads the program's output: the log keeps
    // to its lines.
    virtual void ReportFailure(const std::string& why) = 0;
    // The record of accepted signatures, by the record form of the address the
    // file was fetched from (TWebAddress::RecordForm).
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
    // With publisher keys, verifies the file fetched under that file name from
    // the address whose record is `record`, and logs the outcome; nothing
    // without keys.
    std::optional<TVerifiedFile> VerifySignature(const std::string& fileName,
                                                 const std::string& record, std::string_view file);

    bool checking_ = false;
    bool closing_ = false;
};
