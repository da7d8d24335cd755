#include "library/LibraryParts.h"

TLibraryParts::TLibraryParts(TUpdater& updater)
    : updater_(updater), hostLog_(updater.LogCallback()),
      dates_(UpdaterDesktop::UserDateSettings()) {}

void TLibraryParts::Log(const std::string& line) {
    lines_ += line;
    lines_ += '\n';
    if (hostLog_)
        hostLog_(line);
}

void TLibraryParts::ReportFailure(const std::string& line) {
    if (failure_.empty())
        failure_ = line;
}

TAcceptedSignatures& TLibraryParts::record() const {
    if (!signatures_)
        signatures_ = UpdaterDesktop::NewSignatureRecord(updater_.Config().ProgramName);
    return *signatures_;
}

std::optional<std::int64_t> TLibraryParts::NewestSignature(const std::string& record) const {
    return this->record().NewestSignature(record);
}

void TLibraryParts::AcceptSignature(const std::string& record, std::int64_t timestamp) {
    this->record().AcceptSignature(record, timestamp);
}
