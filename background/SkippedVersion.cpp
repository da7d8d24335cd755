#include "background/SkippedVersion.h"

#include "convert/ConvertError.h"

std::optional<TFileVersion> ReadSkippedVersion(const std::string& text, std::string& why) {
    if (text.empty()) {
        why = "it is empty";
        return std::nullopt;
    }
    TFileVersion version;
    try {
        StrToVersion(text, version);
    } catch (const EConvertError& error) {
        why = error.what();
        return std::nullopt;
    }
    return version;
}
