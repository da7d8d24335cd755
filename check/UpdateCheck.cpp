/*
 * Runs an update check from the fetched file to the suggestion in the log, and starts the download
 * of the release it found. A check blocks in the HTTP client's event loop, so clicks and closing
 * can arrive in the middle of it; checking_ and closing_ guard against them. A believed file fills
 * NewInfo and hashAuthority_, which a later download click relies on. FormCreate has to supply the
 * section, version, address and keys before a check can use them.
 */
#include "check/UpdateCheck.h"

#include "check/BuildSettings.h"
#include "check/CheckFailure.h"
#include "check/DownloadName.h"
#include "check/HashAuthority.h"
#include "convert/DateTime.h"
#include "convert/ShownText.h"

namespace {

// Runs its function when it goes out of scope, however the scope is left.
template <typename Function> class AtScopeExit {
public:
    explicit AtScopeExit(Function function) : function_(std::move(function)) {}
    ~AtScopeExit() { function_(); }
    // A copy would run the function a second time.
    AtScopeExit(const AtScopeExit&) = delete;
    AtScopeExit& operator=(const AtScopeExit&) = delete;

private:
    Function function_;
};

} // namespace

// NMHTTP1 is handed references to the engine and the timer, so both must be initialised first; the
// order of the members' declarations decides that, not this list. The download gets the factories
// instead and so shares neither object with the check.
TUpdateCheck::TUpdateCheck(const TCheckParts& parts)
    : engine_(parts.NewEngine()), timer_(parts.NewTimer()),
      NMHTTP1(std::make_unique<TNMHTTP>(*engine_, *timer_, parts.Wait)), log_(parts.Log),
      dates_(parts.Dates), signatures_(parts.Signatures), release_(parts.Release),
      downloadView_(parts.Download) {
    // Without a download view there is no download_, which is why the methods below test for one
    // of the two first.
    if (downloadView_)
        download_ = std::make_unique<TUpdateDownload>(log_, *downloadView_, parts.NewEngine,
                                                      parts.NewTimer, parts.NewWake);
    NMHTTP1->OnHostResolved = [this] { NMHTTP1HostResolved(); };
    NMHTTP1->OnConnect = [this] { NMHTTP1Connect(); };
    NMHTTP1->OnStatus = [this](const std::string& status) { NMHTTP1Status(status); };
    NMHTTP1->OnDisconnect = [this] { NMHTTP1Disconnect(); };
    NMHTTP1->OnConnectionFailed = [this] { NMHTTP1ConnectionFailed(); };
    NMHTTP1->OnRedirect = [this](const std::string& url) { NMHTTP1Redirect(url); };
}

TUpdateCheck::~TUpdateCheck() = default;

std::string TUpdateCheck::AboutText() {
    return std::string("Author: ") + BuildSettings::kAuthor + "\nEmail  : " + BuildSettings::kMail +
           "\nURL    : " + BuildSettings::kWebAddress;
}

void TUpdateCheck::FormCreate(const TCheckedProgram& program, TDateTime localDate) {
    title_ = program.Title;
    SectionName = program.Section;
    LocalVersion = program.Version;
    LocalDate = localDate;
    // A longer address is cut at the limit without a message; a shorter one is kept whole.
    InfoFileURL = program.InfoFileUrl.substr(0, TUpdateInfo::kMaxUrlLength);
    PublisherKeys = program.PublicKeys;
    SignatureMaxAgeDays = program.SignatureMaxAgeDays;
}

void TUpdateCheck::FormShow() {
    if (release_)
        release_->ShowProgram(VersionToStr(LocalVersion), DateToStr(LocalDate, DateFormat()),
                              InfoFileURL);
}

void TUpdateCheck::FormClosing() {
    // Set before Abort, which reports the disconnection before it returns: AppendToLog then drops
    // that line instead of writing to a closing window. The aborted Get raises its error only once
    // the event loop has unwound to it.
    closing_ = true;
    NMHTTP1->Abort();
    if (download_)
        download_->Close();
}

void TUpdateCheck::Button1Click() {
    // The field is read once the check may start, as it always was.
    if (checking_ || closing_)
        return;
    CheckAddress(release_ ? release_->InfoFileAddress() : InfoFileURL);
}

void TUpdateCheck::CheckAddress(const std::string& address) {
    // The check waits in the event loop, where nothing may start a second one.
    if (checking_ || closing_)
        return;
    checking_ = true;
    if (release_)
        release_->SetCheckRunning(true);
    // Declared outside the try block, so it runs after the handlers have logged their suggestion,
    // and also if a handler itself throws. A closing window's controls are left alone.
    const AtScopeExit done([this] {
        checking_ = false;
        if (!closing_ && release_)
            release_->SetCheckRunning(false);
    });
    try {
        // A transfer that fails arrives here as an exception. An HTTP error status does not: Check
        // analyses that response's body like any other.
        Check(address);
    } catch (const std::exception& error) {
        // The reason may quote the file's bytes, as a version that is not one.
        if (!closing_)
            log_.ReportFailure("The update check failed: " + WithUnshownReplaced(error.what()));
        ShowSuggestion(false);
    } catch (...) {
        if (!closing_)
            log_.ReportFailure("The update check failed: an error of no known kind");
        ShowSuggestion(false);
    }
}

TCheckOutcome TUpdateCheck::CheckBuiltInAddress() {
    FormShow();
    // Blocks until the check is over; by then ShowSuggestion has set outcome_.
    CheckAddress(InfoFileURL);
    return outcome_;
}

THTTPFailure TUpdateCheck::TransferFailure() const {
    return NMHTTP1->Failure();
}

TDateSettings TUpdateCheck::DateFormat() const {
    return dates_.DateSettings();
}

void TUpdateCheck::Check(const std::string& url) {
    log_.ClearLog();
    AppendToLog("Begin Update ...");
    NMHTTP1->InputFileMode = false;
    NMHTTP1->OutputFileMode = false;
    // TNMHTTP reports a completed transaction only from level 2 on.
    NMHTTP1->ReportLevel = 2;
    NMHTTP1->Get(url);
    AppendToLog("");
    AppendToLog("Begin Analyse ...");
    // The record of accepted signatures keeps the address as it is shown.
    const TWebAddress& address = NMHTTP1->Address();
    const std::string record = address.Shown();
    // Nothing here means that no publisher's key is set, not that verification failed; a failed
    // one has a value with another verdict.
    const std::optional<TVerifiedFile> verified =
        VerifySignature(address.FileName(), record, NMHTTP1->Body());
    const bool believed = !verified || verified->Verdict == TSignatureVerdict::Verified;
    // The order of the tests keeps a file with a failed signature away from the parser, so NewInfo
    // still holds what it held before. With a signature, only the verified content is parsed, not
    // the whole body.
    if (believed && ParseUpdateInfo(verified ? verified->Content : NMHTTP1->Body(), NewInfo)) {
        if (!closing_ && release_)
            release_->ShowNewRelease(VersionToStr(NewInfo.Version), NewInfo.URL,
                                     DateToStr(NewInfo.Date, DateFormat()));
        AppendToLog("Analyse Success");
        // In this branch a value in `verified` implies the verdict Verified, so has_value() is
        // enough.
        hashAuthority_ = HashAuthority(verified.has_value(), address);
        // Recorded only after the section was parsed, under the same key that VerifySignature
        // looked up. A signed file without the program's section therefore leaves the record as it
        // was.
        if (verified && verified->NewerThanAccepted)
            signatures_.AcceptSignature(record, *verified->Timestamp);
        ShowSuggestion(true);
    } else {
        // After a failed signature this line is left out, since VerifySignature has already logged
        // the verdict.
        if (believed)
            AppendToLog("Can't Find Information");
        AppendToLog("Analyse Failed");
        if (!closing_)
            log_.ReportFailure("The update check failed: " + WhyNothingFound(verified));
        ShowSuggestion(false);
    }
}

void TUpdateCheck::SpeedButton1Click() {
    if (closing_ || !downloadView_)
        return;
    const std::string text = downloadView_->DownloadFieldText();
    if (text.empty()) {
        AppendToLog("Download Address Not Opened");
        AppendToLog("Reason: the \"Program Update URL\" field is empty");
        return;
    }
    const std::optional<TWebAddress> address = DownloadAddress(text);
    if (!address) {
        AppendToLog("Download Address Not Opened");
        return;
    }
    // The field shows the release's address as the file has it. A field the
    // user changed since the check holds an address the publisher's hash does
    // not describe: it goes to the browser, as ever.
    if (NewInfo.File && text == NewInfo.URL)
        return StartDownload(*address);
    // The browser is to get the address the log would show, not another that
    // the opener reads in it.
    const std::string handed = address->TextWithFragment();
    // A refused address reads as empty, which differs from `handed` too, so this one test covers
    // both cases.
    if (downloadView_->OpenersReading(handed) != handed) {
        AppendToLog("Download Address Not Opened");
        return;
    }
    downloadView_->OpenAddress(handed);
}

void TUpdateCheck::StartDownload(const TWebAddress& address) {
    if (download_->Running())
        return;
    // The reason from WhyNotOpened is settled before the download starts, from the authority the
    // last successful check stored; nothing means the file may be opened.
    download_->Start(address, *NewInfo.File, SafeFileName(address.FileName()),
                     WhyNotOpened(hashAuthority_, address), DownloadTimeOut);
}

void TUpdateCheck::CancelDownload() {
    if (download_)
        download_->Cancel();
}

bool TUpdateCheck::Downloading() const {
    return download_ && download_->Running();
}

// An error page is the first reason, whatever else it lacks: its signature or
// the section are missing because it is not the file.
std::string TUpdateCheck::WhyNothingFound(const std::optional<TVerifiedFile>& verified) const {
    const long status = NMHTTP1->Status();
    // A 404 page stops here, while a 200 goes on to the signature and then to the section.
    if (status < 200 || status > 299)
        return StatusFailure(status);
    if (verified && verified->Verdict != TSignatureVerdict::Verified)
        return verified->Why;
    return SectionFailure(SectionName);
}

std::optional<TVerifiedFile> TUpdateCheck::VerifySignature(const std::string& fileName,
                                                           const std::string& record,
                                                           std::string_view file) {
    if (PublisherKeys.empty())
        return std::nullopt;
    // The newest accepted timestamp and the maximum age let the verifier judge how old a signature
    // is, besides whether it matches a key.
    const TSignaturePolicy policy{PublisherKeys, fileName, SecondsSinceEpoch(),
                                  signatures_.NewestSignature(record), SignatureMaxAgeDays};
    const TVerifiedFile verified = VerifySignedFile(file, policy);
    AppendToLog(VerdictLine(verified.Verdict));
    return verified;
}

bool TUpdateCheck::ParseUpdateInfo(std::string_view Text, TUpdateInfo& Info) {
    // The parser returns the lines to log, or nothing when it fails, in which case none is logged.
    const auto lines = ParseUpdateInfoText(Text, SectionName, DateFormat(), Info);
    if (!lines)
        return false;
    for (const std::string& line : *lines)
        AppendToLog(line);
    return true;
}

void TUpdateCheck::ShowSuggestion(bool Success) {
    AppendToLog("");
    AppendToLog("Suggestion ...");
    if (!Success) {
        outcome_ = TCheckOutcome::Failed;
        AppendToLog("Check Setup Try Again");
    } else if (IsNewerVersion(LocalVersion, NewInfo.Version)) {
        outcome_ = TCheckOutcome::NewVersion;
        AppendToLog("Found New Version");
        AppendToLog("Download New File");
    } else {
        outcome_ = TCheckOutcome::NoNewVersion;
        AppendToLog("No New Version");
    }
}

void TUpdateCheck::AppendToLog(const std::string& line) {
    // Lines that arrive while the window closes are dropped here, so callers need no test of their
    // own.
    if (!closing_)
        log_.Log(line);
}

void TUpdateCheck::AppendFailure(const std::string& line) {
    log_.ReportFailure(line);
}

void TUpdateCheck::NMHTTP1HostResolved() {
    AppendToLog("Host Resolved");
}

void TUpdateCheck::NMHTTP1Connect() {
    AppendToLog("Connected");
}

void TUpdateCheck::NMHTTP1Status(const std::string& Status) {
    AppendToLog(Status);
}

// Comes once per request, not once per check: with one redirect followed, the log shows it twice.
void TUpdateCheck::NMHTTP1Disconnect() {
    AppendToLog("Disconnected");
}

void TUpdateCheck::NMHTTP1ConnectionFailed() {
    AppendToLog("Connection Failed");
}

void TUpdateCheck::NMHTTP1Redirect(const std::string& Url) {
    AppendToLog("Redirected to " + Url);
}
