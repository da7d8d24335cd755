// Whole update-information files: the parse fails only by EConvertError, and
// what it gives keeps to the file format's limits.
#include "convert/ConvertError.h"
#include "convert/Utf8.h"
#include "version/ReleaseNotes.h"
#include "version/UpdateInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TDateSettings settings{*TShortDateFormat::FromPattern("dd/MM/yyyy"), 2026};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TUpdateInfo info;
    try {
        const auto log = ParseUpdateInfoText(text, "Update", settings, info);
        if (!log)
            return 0;
        if (info.URL.size() > TUpdateInfo::kMaxUrlLength || (*log)[2] != "URL:" + info.URL)
            std::abort();
        const std::size_t notesAt = info.File ? 5 : 3;
        if (info.File && (info.File->Sha256.size() != 64 || log->size() < notesAt ||
                          (*log)[3] != "SHA-256:" + info.File->Sha256))
            std::abort();
        // The notes are UTF-8 within the limits, and each of their lines is
        // logged after the other elements, none of them empty.
        const std::optional<std::u32string> notes = DecodeUtf8(info.Notes);
        const std::size_t lines =
            info.Notes.empty() ? 0 : std::count(info.Notes.begin(), info.Notes.end(), '\n') + 1;
        if (!notes || notes->size() > kMaxNotesCharacters || lines > kMaxNotesLines ||
            log->size() != notesAt + lines ||
            std::any_of(log->begin() + static_cast<long>(notesAt), log->end(),
                        [](const std::string& line) { return line.empty(); }))
            std::abort();
    } catch (const EConvertError&) {
    }
    return 0;
}
