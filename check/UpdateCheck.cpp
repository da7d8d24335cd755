#include "check/UpdateCheck.h"

#include <chrono>

namespace {

const char* signatureLine(TSignatureVerdict verdict) {
    switch (verdict) {
    case TSignatureVerdict::Verified:
        return "Signature Verified";
    case TSignatureVerdict::Missing:
        return "Signature Missing";
    case TSignatureVerdict::NotValid:
        return "Signature Not Valid";
    case TSignatureVerdict::ForAnotherFile:
        return "Signature For Another File";
    case TSignatureVerdict::Replayed:
        return "Signature Replayed";
    case TSignatureVerdict::Expired:
        return "Signature Expired";
    case TSignatureVerdict::FromTheFuture:
        return "Signature From The Future";
    }
    return "Signature Not Valid";
}

std::int64_t secondsSinceEpoch() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

TUpdateCheck::TUpdateCheck(std::unique_ptr<THTTPEngine> engine)
    : NMHTTP1(std::make_unique<TNMHTTP>(*engine, static_cast<TTransferWait&>(*this))),
      engine_(std::move(engine)) {
    NMHTTP1->OnHostResolved = [this] { NMHTTP1HostResolved(); };
    NMHTTP1->OnConnect = [this] { NMHTTP1Connect(); };
    NMHTTP1->OnStatus = [this](const std::string& status) { NMHTTP1Status(status); };
    NMHTTP1->OnDisconnect = [this] { NMHTTP1Disconnect(); };
    NMHTTP1->OnConnectionFailed = [this] { NMHTTP1ConnectionFailed(); };
    NMHTTP1->OnRedirect = [this](const std::string& url) { NMHTTP1Redirect(url); };
}

TUpdateCheck::~TUpdateCheck() = default;

void TUpdateCheck::Button1Click() {
    // The check waits in the event loop, where nothing may start a second one.
    if (NMHTTP1->Busy())
        return;
    ClearLog();
    Log("Begin Update ...");
    NMHTTP1->InputFileMode = false;
    NMHTTP1->OutputFileMode = false;
    NMHTTP1->ReportLevel = 2;

    SetCheckRunning(true);
    try {
        const TWebAddress address = ParseWebAddress(InfoFileAddress());
        NMHTTP1->Get(address);
        Log("");
        Log("Begin Analyse ...");
        // The record of accepted signatures keeps the address in one form.
        const std::string record = address.RecordForm();
        const std::optional<TVerifiedFile> verified =
            VerifySignature(address.FileName(), record, NMHTTP1->Body());
        const bool believed = !verified || verified->Verdict == TSignatureVerdict::Verified;
        if (believed && ParseUpdateInfo(verified ? verified->Content : NMHTTP1->Body(), NewInfo)) {
            ShowNewRelease(VersionToStr(NewInfo.Version), NewInfo.URL,
                           DateToStr(NewInfo.Date, DateSettings()));
            Log("Analyse Success");
            if (verified && verified->NewerThanAccepted)
                AcceptSignature(record, *verified->Timestamp);
            ShowSuggestion(true);
        } else {
            if (believed)
                Log("Can't Find Information");
            Log("Analyse Failed");
            ShowSuggestion(false);
        }
    } catch (const std::exception& error) {
        ReportFailure(error.what());
        ShowSuggestion(false);
    }
    SetCheckRunning(false);
}

void TUpdateCheck::SpeedButton1Click() {
    const std::string text = DownloadFieldText();
    if (text.empty())
        return;
    if (const std::optional<std::string> address = DownloadAddress(text))
        OpenAddress(*address);
    else
        Log("Download Address Not Opened");
}

std::optional<TVerifiedFile> TUpdateCheck::VerifySignature(const std::string& fileName,
                                                           const std::string& record,
                                                           std::string_view file) {
    if (PublisherKeys.empty())
        return std::nullopt;
    const TSignaturePolicy policy{PublisherKeys, fileName, secondsSinceEpoch(),
                                  NewestSignature(record), SignatureMaxAgeDays};
    const TVerifiedFile verified = VerifySignedFile(file, policy);
    Log(signatureLine(verified.Verdict));
    return verified;
}

bool TUpdateCheck::ParseUpdateInfo(std::string_view Text, TUpdateInfo& Info) {
    const auto lines = ParseUpdateInfoText(Text, SectionName, DateSettings(), Info);
    if (!lines)
        return false;
    for (const std::string& line : *lines)
        Log(line);
    return true;
}

void TUpdateCheck::ShowSuggestion(bool Success) {
    Log("");
    Log("Suggestion ...");
    if (!Success) {
        Log("Check Setup Try Again");
    } else if (IsNewerVersion(LocalVersion, NewInfo.Version)) {
        Log("Found New Version");
        Log("Download New File");
    } else {
        Log("No New Version");
    }
}

void TUpdateCheck::NMHTTP1HostResolved() {
    Log("Host Resolved");
}

void TUpdateCheck::NMHTTP1Connect() {
    Log("Connected");
}

void TUpdateCheck::NMHTTP1Status(const std::string& Status) {
    Log(Status);
}

void TUpdateCheck::NMHTTP1Disconnect() {
    Log("Disconnected");
}

void TUpdateCheck::NMHTTP1ConnectionFailed() {
    Log("Connection Failed");
}

void TUpdateCheck::NMHTTP1Redirect(const std::string& Url) {
    Log("Redirected to " + Url);
}
