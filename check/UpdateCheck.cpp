#include "check/UpdateCheck.h"

#include "check/BuildSettings.h"
#include "check/CheckFailure.h"
#include "check/DownloadName.h"
#include "check/HashAuthority.h"
#include "convert/DateTime.h"

#include <chrono>

namespace {

constexpr std::chrono::milliseconds kProgressPeriod{100};

// Runs its function when it goes out of scope, however the scope is left.
template <typename Function> class AtScopeExit {
public:
    explicit AtScopeExit(Function function) : function_(std::move(function)) {}
    ~AtScopeExit() { function_(); }
    AtScopeExit(const AtScopeExit&) = delete;
    AtScopeExit& operator=(const AtScopeExit&) = delete;

private:
    Function function_;
};

} // namespace

TUpdateCheck::TUpdateCheck(const TEngineMaker& newEngine, const TTimerMaker& newTimer,
                           const TWakeMaker& newWake)
    : engine_(newEngine()), timer_(newTimer()), downloadEngine_(newEngine()),
      downloadTimer_(newTimer()), diskTimer_(newTimer()), progressTimer_(newTimer()),
      NMHTTP1(std::make_unique<TNMHTTP>(*engine_, *timer_, static_cast<TTransferWait&>(*this))),
      download_(*downloadEngine_, *downloadTimer_, *diskTimer_, newWake) {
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

void TUpdateCheck::FormCreate(const TFileVersion& localVersion, TDateTime localDate) {
    SectionName = BuildSettings::kSectionName;
    LocalVersion = localVersion;
    LocalDate = localDate;
    InfoFileURL = std::string(BuildSettings::kInfoFileUrl).substr(0, TUpdateInfo::kMaxUrlLength);
    // The build checked each key when it was configured.
    PublisherKeys = ParsePublicKeys(BuildSettings::kPublicKeys).value();
    SignatureMaxAgeDays = BuildSettings::kSignatureMaxAgeDays;
}

void TUpdateCheck::FormClosing() {
    closing_ = true;
    NMHTTP1->Abort();
    download_.Cancel();
}

void TUpdateCheck::Button1Click() {
    // The check waits in the event loop, where nothing may start a second one.
    if (checking_ || closing_)
        return;
    checking_ = true;
    SetCheckRunning(true);
    const AtScopeExit done([this] {
        checking_ = false;
        if (!closing_)
            SetCheckRunning(false);
    });
    try {
        Check();
    } catch (const std::exception& error) {
        if (!closing_)
            ReportFailure(std::string("The update check failed: ") + error.what());
        ShowSuggestion(false);
    } catch (...) {
        if (!closing_)
            ReportFailure("The update check failed: an error of no known kind");
        ShowSuggestion(false);
    }
}

void TUpdateCheck::Check() {
    ClearLog();
    AppendToLog("Begin Update ...");
    NMHTTP1->InputFileMode = false;
    NMHTTP1->OutputFileMode = false;
    NMHTTP1->ReportLevel = 2;
    NMHTTP1->Get(InfoFileAddress());
    AppendToLog("");
    AppendToLog("Begin Analyse ...");
    // The record of accepted signatures keeps the address as it is shown.
    const TWebAddress& address = NMHTTP1->Address();
    const std::string record = address.Shown();
    const std::optional<TVerifiedFile> verified =
        VerifySignature(address.FileName(), record, NMHTTP1->Body());
    const bool believed = !verified || verified->Verdict == TSignatureVerdict::Verified;
    if (believed && ParseUpdateInfo(verified ? verified->Content : NMHTTP1->Body(), NewInfo)) {
        if (!closing_)
            ShowNewRelease(VersionToStr(NewInfo.Version), NewInfo.URL,
                           DateToStr(NewInfo.Date, DateSettings()));
        AppendToLog("Analyse Success");
        hashAuthority_ = HashAuthority(verified.has_value(), address);
        if (verified && verified->NewerThanAccepted)
            AcceptSignature(record, *verified->Timestamp);
        ShowSuggestion(true);
    } else {
        if (believed)
            AppendToLog("Can't Find Information");
        AppendToLog("Analyse Failed");
        if (!closing_)
            ReportFailure("The update check failed: " + WhyNothingFound(verified));
        ShowSuggestion(false);
    }
}

void TUpdateCheck::SpeedButton1Click() {
    if (closing_)
        return;
    const std::string text = DownloadFieldText();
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
    if (OpenersReading(handed) != handed) {
        AppendToLog("Download Address Not Opened");
        return;
    }
    OpenAddress(handed);
}

void TUpdateCheck::StartDownload(const TWebAddress& address) {
    if (download_.Running())
        return;
    AppendToLog("Begin Download ...");
    whyNotOpened_ = WhyNotOpened(hashAuthority_, address);
    downloadName_ = SafeFileName(address.FileName());
    std::unique_ptr<TDownloadFile> file;
    try {
        file = NewDownloadFile(address);
    } catch (const EDownloadError& error) {
        ReportFailure(std::string("The download failed: ") + error.what());
        AppendToLog("Download Failed");
        AppendToLog(ReasonLine(error.Kind));
        return;
    }
    received_ = 0;
    total_ = NewInfo.File->Size;
    ShowLatestProgress();
    download_.Start(address, *NewInfo.File, std::move(file), downloadName_, DownloadTimeOut, *this);
}

void TUpdateCheck::CancelDownload() {
    download_.Cancel();
}

void TUpdateCheck::DownloadRedirected(const TWebAddress& to) {
    AppendToLog("Redirected to " + to.Shown());
}

void TUpdateCheck::DownloadProgress(std::uint64_t received, std::uint64_t total) {
    if (closing_)
        return;
    received_ = received;
    total_ = total;
    if (progressHeld_)
        progressWaiting_ = true;
    else
        ShowLatestProgress();
}

// The window is drawn at most ten times a second, not at each piece: drawing
// it so often would cost a fast download more time than its transfer. What
// came meanwhile is shown when the period ends, so that a download that
// pauses shows all it has.
void TUpdateCheck::ShowLatestProgress() {
    ShowDownloadProgress(downloadName_, received_, total_);
    progressHeld_ = true;
    progressWaiting_ = false;
    progressTimer_->Start(kProgressPeriod, [this] {
        progressHeld_ = false;
        if (progressWaiting_ && !closing_)
            ShowLatestProgress();
    });
}

void TUpdateCheck::DownloadEnded(TDownload::TOutcome outcome) {
    progressTimer_->Stop();
    progressHeld_ = false;
    if (closing_)
        return;
    HideDownloadProgress();
    switch (outcome) {
    case TDownload::TOutcome::Verified:
        // The path would show, and open, whatever took the file's place.
        if (!download_.StillAtPath()) {
            ReportFailure("The download was not opened: " + download_.Path() +
                          " is no longer the file downloaded");
            AppendToLog("Download Complete");
            AppendToLog("Not Opened: the downloads folder changed during the download");
            return;
        }
        if (whyNotOpened_) {
            AppendToLog("Download Complete");
            AppendToLog("File:" + download_.Path());
            AppendToLog(*whyNotOpened_);
            return;
        }
        AppendToLog("Download Verified");
        AppendToLog("File:" + download_.Path());
        OpenFile(download_.Path());
        return;
    case TDownload::TOutcome::NotVerified:
        ReportFailure("The download was not verified: " + download_.Why());
        AppendToLog("Download Not Verified");
        return;
    case TDownload::TOutcome::Cancelled:
        AppendToLog("Download Cancelled");
        return;
    case TDownload::TOutcome::Failed:
        ReportFailure("The download failed: " + download_.Why());
        AppendToLog("Download Failed");
        AppendToLog(ReasonLine(*download_.Failure()));
        return;
    }
}

// An error page is the first reason, whatever else it lacks: its signature or
// the section are missing because it is not the file.
std::string TUpdateCheck::WhyNothingFound(const std::optional<TVerifiedFile>& verified) const {
    const long status = NMHTTP1->Status();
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
    const TSignaturePolicy policy{PublisherKeys, fileName, SecondsSinceEpoch(),
                                  NewestSignature(record), SignatureMaxAgeDays};
    const TVerifiedFile verified = VerifySignedFile(file, policy);
    AppendToLog(VerdictLine(verified.Verdict));
    return verified;
}

bool TUpdateCheck::ParseUpdateInfo(std::string_view Text, TUpdateInfo& Info) {
    const auto lines = ParseUpdateInfoText(Text, SectionName, DateSettings(), Info);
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
    if (!closing_)
        Log(line);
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

void TUpdateCheck::NMHTTP1Disconnect() {
    AppendToLog("Disconnected");
}

void TUpdateCheck::NMHTTP1ConnectionFailed() {
    AppendToLog("Connection Failed");
}

void TUpdateCheck::NMHTTP1Redirect(const std::string& Url) {
    AppendToLog("Redirected to " + Url);
}
