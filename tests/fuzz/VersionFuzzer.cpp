// Version texts: parsing never fails other than by EConvertError, and whatever
// parses prints back to a text that parses to the same version.
#include "convert/ConvertError.h"
#include "version/FileVersion.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TFileVersion version{0x12345678, 0x9ABCDEF0};
    try {
        StrToVersion(text, version);
    } catch (const EConvertError&) {
        if (version != TFileVersion{0x12345678, 0x9ABCDEF0})
            std::abort();
        return 0;
    }
    TFileVersion again;
    StrToVersion(VersionToStr(version), again);
    if (!text.empty() && again != version)
        std::abort();
    return 0;
}
