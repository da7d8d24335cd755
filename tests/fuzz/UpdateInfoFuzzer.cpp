// Whole update-information files: the parse fails only by EConvertError, and
// what it gives keeps to the file format's limits.
#include "convert/ConvertError.h"
#include "convert/Utf8.h"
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
        // The address is text the window's field shows as it is.
        const auto characters = DecodeUtf8(info.URL);
        if (!characters || std::any_of(characters->begin(), characters->end(),
                                       [](char32_t c) { return c < 0x20 || c == 0x7F; }))
            std::abort();
        if (info.File && (info.File->Sha256.size() != 64 || log->size() != 5 ||
                          (*log)[3] != "SHA-256:" + info.File->Sha256))
            std::abort();
    } catch (const EConvertError&) {
    }
    return 0;
}
