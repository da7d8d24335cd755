#include "publish/Verification.h"

#include "address/WebAddress.h"
#include "convert/Ascii.h"
#include "convert/ConvertError.h"
#include "publish/IsoDates.h"
#include "trust/SignedFile.h"
#include "version/UpdateInfo.h"

#include <ctime>

namespace {

// Gives empty text when the time cannot be broken down; 0 gives "1970-01-01 00:00:00 UTC", 23
// characters in a buffer of 32.
std::string utcTime(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    char text[32] = "";
    if (const std::tm* utc = std::gmtime(&time))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", utc);
    return text;
}

} // namespace

std::optional<TUpdateInfo> VerifyFile(std::string_view file, const TReading& reading,
                                      std::ostream& out) {
    std::vector<std::string> logged;
    std::string_view content = file;
    if (reading.Keys.empty()) {
        out << "signature: not checked: no public key was given\n";
    } else {
        const TVerifiedFile verified = VerifySignedFile(
            file, {reading.Keys, reading.FileName, reading.Now, {}, reading.MaxAgeDays});
        logged.push_back(VerdictLine(verified.Verdict));
        out << "signature: " << logged.back();
        if (verified.Timestamp)
            out << " (signed " << utcTime(*verified.Timestamp) << ")";
        out << "\n";
        if (verified.Verdict != TSignatureVerdict::Verified) {
            out << "why: " << verified.Why << "\n";
            if (verified.Verdict == TSignatureVerdict::ForAnotherFile)
                out << "to mend: sign it again with --as " << reading.FileName
                    << ", the name readers fetch it as\n";
            out << "a reader logs: " << logged.back() << "\nbelieved: no\n";
            return std::nullopt;
        }
        content = verified.Content;
    }

    const std::string name = AsciiLowerCase(reading.Section);
    const std::string_view section = ExtractBetween(content, "[" + name + "]", "[/" + name + "]");
    TUpdateInfo info;
    std::optional<TUpdateInfoLog> lines;
    const std::string_view date = ExtractBetween(section, "<date>", "</date>");
    try {
        if (!section.empty() && !IsWrittenIso(date))
            throw EConvertError("the date '" + std::string(date) +
                                "' is not written yyyy-MM-dd: readers in other regions read it "
                                "otherwise, or not at all");
        lines = ParseUpdateInfoText(content, reading.Section, IsoDates(), info);
    } catch (const EConvertError& error) {
        out << "section: " << error.what() << "\nbelieved: no\n";
        return std::nullopt;
    }
    if (!lines) {
        out << "section: the file has no section [" << name << "]\nbelieved: no\n";
        return std::nullopt;
    }
    out << "section: [" << name << "] found\n";
    bool believed = true;
    const std::string_view url = ExtractBetween(section, "<url>", "</url>");
    if (url.size() > TUpdateInfo::kMaxUrlLength) {
        out << "address: " << url.size() << " characters long: readers keep only the first "
            << TUpdateInfo::kMaxUrlLength << "\n";
        believed = false;
    } else if (!DownloadAddress(url)) {
        out << "address: '" << url
            << "' is not an http or https address with a host: the download button opens "
               "nothing\n";
        believed = false;
    }
    if (!info.File)
        out << "release file: no <sha256> and <size>: the download button hands the address to "
               "the browser\n";
    out << "a reader logs:\n";
    for (const std::string& line : logged)
        out << "  " << line << "\n";
    for (const std::string& line : *lines)
        out << "  " << line << "\n";
    out << "believed: " << (believed ? "yes" : "no") << "\n";
    if (!believed)
        return std::nullopt;
    return info;
}
