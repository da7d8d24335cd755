/*
 * Checks what a publisher wants to announce and writes it into the text of an update-information
 * file as a tagged section. CheckSection refuses bad fields one by one; WithSection formats the
 * section, replaces the old one or adds a new one, and parses the result as a reader would before
 * handing it back. Everything works on text in memory, so a refusal here leaves the disk
 * untouched. CheckSection is not called by WithSection: the caller runs it first.
 */
#include "publish/Section.h"

#include "address/WebAddress.h"
#include "convert/Ascii.h"
#include "convert/ConvertError.h"
#include "publish/IsoDates.h"
#include "publish/Refusal.h"
#include "trust/SignedFile.h"

#include <algorithm>

namespace {

void checkVersion(std::string_view version) {
    std::string_view rest = version;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = std::min(rest.find('.'), rest.size());
        const std::string_view number = rest.substr(0, dot);
        // The length test stands before stoi, which then gets at most five characters and cannot
        // overflow. The last condition counts the parts: the first three must end at a dot and the
        // fourth at the end of the text. "1.2.3" fails at its third part, where no dot follows,
        // and "1.2.3.4.5" at its fourth, where one does.
        if (!IsAsciiNumber(number) || number.size() > 5 || std::stoi(std::string(number)) > 65535 ||
            (part < 3) == (dot == rest.size()))
            throw ERefusal("the version '" + std::string(version) +
                           "' is not four decimal numbers from 0 to 65535, such as 2.1.0.15");
        // After the last part there is no dot to skip, and min keeps the removal within the text.
        rest.remove_prefix(std::min(dot + 1, rest.size()));
    }
}

void checkDate(const std::string& date) {
    try {
        if (IsWrittenIso(date)) {
            // Called only for its exception: 2026-02-30 has the right form, and whether it is a
            // day is settled here. Both kinds of bad date end at the one refusal below.
            StrToDate(date, IsoDates());
            return;
        }
    } catch (const EConvertError&) {
    }
    throw ERefusal("the date '" + date + "' is not a day written yyyy-MM-dd, such as 2026-03-15");
}

void checkAddress(const std::string& url) {
    if (url.size() > TUpdateInfo::kMaxUrlLength)
        throw ERefusal("the address is " + std::to_string(url.size()) +
                       " characters long: readers keep only the first " +
                       std::to_string(TUpdateInfo::kMaxUrlLength));
    if (!DownloadAddress(url))
        throw ERefusal("'" + url + "' is not an http or https address with a host");
}

void checkName(const std::string& name) {
    if (name.empty() || name.size() > 63 || std::any_of(name.begin(), name.end(), [](char c) {
            // Without the cast, the bytes of a non-ASCII UTF-8 letter would be negative where char
            // is signed, and would count as control characters.
            return static_cast<unsigned char>(c) < ' ' || c == '[' || c == ']' || c == '/';
        }))
        throw ERefusal("the section name '" + name +
                       "' is not 1 to 63 characters without brackets, slashes or control "
                       "characters");
}

std::string sectionText(const TSection& section, std::string_view lineEnd) {
    const std::string name = AsciiLowerCase(section.Name);
    std::string text = "[" + name + "]";
    const auto line = [&text, lineEnd](const std::string& content) {
        // The line ending goes before each line, so the finished text has none after its closing
        // marker; WithSection supplies it or keeps the one already there.
        text.append(lineEnd).append(content);
    };
    line("<ver>" + section.Version + "</ver>");
    line("<date>" + section.Date + "</date>");
    line("<url>" + section.Url + "</url>");
    if (section.File) {
        line("<sha256>" + section.File->Sha256 + "</sha256>");
        line("<size>" + std::to_string(section.File->Size) + "</size>");
    }
    if (!section.Notes.empty()) {
        line("<notes>");
        // The bound is inclusive so that an empty last line is kept: "a\n" has size 2 and gives
        // "a" from 0, then an empty line from 2, and start becomes 3.
        for (std::size_t start = 0; start <= section.Notes.size();) {
            const std::size_t end = std::min(section.Notes.find('\n', start), section.Notes.size());
            line(section.Notes.substr(start, end - start));
            start = end + 1;
        }
        line("</notes>");
    }
    line("[/" + name + "]");
    return text;
}

// What readers make of the file is what was written, or the write is refused.
void checkReadBack(std::string_view file, const TSection& section) {
    TUpdateInfo read;
    std::optional<TUpdateInfoLog> found;
    try {
        found = ParseUpdateInfoText(ContentBeforeSignature(file), section.Name, IsoDates(), read);
    } catch (const EConvertError& error) {
        throw ERefusal(std::string("readers would not read the section back: ") + error.what());
    }
    TFileVersion version;
    // The version is compared in its parsed form, the other fields as the text or values that were
    // asked for.
    StrToVersion(section.Version, version);
    if (!found || read.Version != version || DateToStr(read.Date, IsoDates()) != section.Date ||
        read.URL != section.Url || read.File != section.File || read.Notes != section.Notes)
        throw ERefusal("readers would not read the section back as written: the notes or the "
                       "file's other text hold the section's markers or tags");
}

} // namespace

void CheckSection(const TSection& section) {
    checkName(section.Name);
    checkVersion(section.Version);
    checkDate(section.Date);
    checkAddress(section.Url);
}

std::string WithSection(std::string_view file, const TSection& section) {
    // A single CR LF anywhere makes the new lines CR LF; an empty file gets LF.
    const std::string_view lineEnd = file.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::string name = AsciiLowerCase(section.Name);
    const std::string start = "[" + name + "]";
    const std::string end = "[/" + name + "]";
    const std::string text = sectionText(section, lineEnd);
    std::string written;
    const std::size_t startAt = file.find(start);
    const std::size_t endAt = file.find(end);
    // A closing marker that is missing or stands before the opening one does not count as a
    // section, and the new one is added instead.
    if (startAt != std::string_view::npos && endAt != std::string_view::npos && endAt > startAt) {
        written = std::string(file.substr(0, startAt)) + text +
                  std::string(file.substr(endAt + end.size()));
    } else {
        // The insertion point is the end of the signed content, so a signature block stays last in
        // the file.
        const std::size_t contentEnd = ContentBeforeSignature(file).size();
        std::string before(file.substr(0, contentEnd));
        if (!before.empty() && !before.ends_with('\n'))
            before += lineEnd;
        written = before + text + std::string(lineEnd) + std::string(file.substr(contentEnd));
    }
    // Nothing is returned until it has been read back, so the caller has no unreadable text to
    // save.
    checkReadBack(written, section);
    return written;
}
