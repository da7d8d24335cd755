#pragma once

#include "check/BuiltInCheck.h"
#include "check/CheckOutcome.h"
#include "check/CheckParts.h"
#include "check/CheckedProgram.h"
#include "check/Download.h"
#include "check/HashAuthority.h"
#include "check/NMHTTP.h"
#include "check/UpdateDownload.h"
#include "trust/SignedFile.h"
#include "version/UpdateInfo.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The update check, on every desktop and in every mode: from the press of
// "Check Version" to the last suggestion line, and the download that
// "Download New File" starts. It runs in the parts a desktop gives it
// (TCheckParts): a window's log and views, or a script's log alone.
class TUpdateCheck : public TBuiltInCheck {
private:
    // Before NMHTTP1, which uses them until it is gone.
    std::unique_ptr<THTTPEngine> engine_;
    std::unique_ptr<TTimer> timer_;

public:
    explicit TUpdateCheck(const TCheckParts& parts);
    virtual ~TUpdateCheck();
    TUpdateCheck(const TUpdateCheck&) = delete;
    TUpdateCheck& operator=(const TUpdateCheck&) = delete;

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
    // The download's connect and stall limits; it has no limit on the whole,
    // and its size is the publisher's.
    THTTPTransfer::TLimits DownloadTimeOut;

    // The state every check starts with: the program's title, section and
    // version, when the running executable was written, the address of the
    // update-information file, and the publisher's keys and age limit.
    void FormCreate(const TCheckedProgram& program, TDateTime localDate);
    // Fills the fields a window starts with (TReleaseView::ShowProgram).
    void FormShow();
    // The window is closing: a check waiting for its transfer ends now, so does
    // a download, and nothing more of either reaches the log or the views.
    // Each desktop calls it before its parts go.
    void FormClosing();

    // "Check Version": checks the address in the window's field, or the
    // built-in one without a window.
    void Button1Click();
    // Checks the address as "Check Version" checks its field's.
    void CheckAddress(const std::string& address);
    // "Download New File". When the last successful check found the release
    // file's hash and size and the "Program Update URL" field still holds the
    // address it found, the program downloads the file itself and keeps it in
    // the user's downloads folder only when both match; it opens it only when
    // the hash was authenticated (WhyNotOpened). Otherwise it hands the field's
    // address to the desktop, when it is a web address that the desktop's
    // opener reads as it is written, and logs that it did not when it is not,
    // or when the field is empty. Nothing without a download's view.
    void SpeedButton1Click();
    // The progress window's Cancel: ends a running download.
    void CancelDownload();
    bool Downloading() const;
    // Reads the update-information file into Info and logs what it found; false
    // when the file has no section of this program. Raises EConvertError.
    bool ParseUpdateInfo(std::string_view Text, TUpdateInfo& Info);
    void ShowSuggestion(bool Success);
    // What the last check that reached its suggestion decided.
    TCheckOutcome LastOutcome() const { return outcome_; }
    // What vouches for the hash of the release the last successful check
    // found: a publisher's key, https, or nothing.
    THashAuthority FoundHashAuthority() const { return hashAuthority_; }
    // The one place lines reach the log: none once the window is closing.
    void AppendToLog(const std::string& line);
    // Why something the user asked for failed, for whoever reads the
    // program's output (TCheckLog::ReportFailure).
    void AppendFailure(const std::string& line);

    TCheckOutcome CheckBuiltInAddress() override;
    THTTPFailure TransferFailure() const override;
    const TUpdateInfo& FoundRelease() const override { return NewInfo; }
    TDateSettings DateFormat() const override;

    // The about box's three lines, separated by line breaks.
    static std::string AboutText();
    // The window's title: the program's.
    const std::string& WindowTitle() const { return title_; }

private:
    void NMHTTP1HostResolved();
    void NMHTTP1Connect();
    void NMHTTP1Status(const std::string& Status);
    void NMHTTP1Disconnect();
    void NMHTTP1ConnectionFailed();
    void NMHTTP1Redirect(const std::string& Url);

    void Check(const std::string& address);
    void StartDownload(const TWebAddress& address);
    // With publisher keys, verifies the file fetched under that file name from
    // the address whose record is `record`, and logs the outcome; nothing
    // without keys.
    std::optional<TVerifiedFile> VerifySignature(const std::string& fileName,
                                                 const std::string& record, std::string_view file);
    // Why a file fetched whole gave no release: its status, the signature
    // refused, or the section it lacks.
    std::string WhyNothingFound(const std::optional<TVerifiedFile>& verified) const;

    std::string title_;
    TCheckLog& log_;
    const TDateSource& dates_;
    TAcceptedSignatures& signatures_;
    TReleaseView* release_;
    TDownloadView* downloadView_;
    // Only with a download's view.
    std::unique_ptr<TUpdateDownload> download_;
    // What vouches for NewInfo's hash, as the check that read it found.
    THashAuthority hashAuthority_ = THashAuthority::None;
    TCheckOutcome outcome_ = TCheckOutcome::Failed;
    bool checking_ = false;
    bool closing_ = false;
};
