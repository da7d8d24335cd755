/*
 * Gives a check or a download its log, date format and signature record on the host's behalf. Each
 * log line is made UTF-8 once, then both kept and passed to the host's callback, which is read at
 * construction: one set later does not affect a run under way.
 */
#include "library/LibraryParts.h"

#include "convert/Utf8.h"

TLibraryParts::TLibraryParts(TUpdater& updater)
    : updater_(updater), hostLog_(updater.LogCallback()),
      dates_(UpdaterDesktop::UserDateSettings()) {}

namespace {

// The line as UTF-8, as the host is promised: a byte the server sent that is
// not UTF-8 becomes U+FFFD, as a window shows it.
std::string AsUtf8(const std::string& line) {
    std::string text;
    text.reserve(line.size());
    for (std::size_t at = 0; at < line.size();) {
        // A whole character is copied; otherwise one byte is replaced and the scan moves on by
        // one, so 'a', 0xFF, 'b' becomes five bytes. A zero is replaced too, as it would end the
        // line early in the host's C string.
        if (const auto character = Utf8CharacterAt(line, at); character && character->first != 0) {
            text.append(line, at, character->second);
            at += character->second;
        } else {
            text += "\xEF\xBF\xBD";
            ++at;
        }
    }
    return text;
}

} // namespace

void TLibraryParts::Log(const std::string& line) {
    const std::string text = AsUtf8(line);
    lines_ += text;
    lines_ += '\n';
    if (hostLog_)
        hostLog_(text);
}

void TLibraryParts::ReportFailure(const std::string& line) {
    if (failure_.empty())
        failure_ = AsUtf8(line);
}

TAcceptedSignatures& TLibraryParts::record() const {
    // The member is mutable because the const NewestSignature may be the first to need the record.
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
