#include "library/UpdaterConfig.h"

#include "address/AddressError.h"
#include "address/WebAddress.h"
#include "convert/ShownText.h"
#include "convert/Utf8.h"
#include "library/HostText.h"
#include "library/updatechecker.h"
#include "version/UpdateInfo.h"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// The names go into titles, notifications and log lines (ShownText.h).
bool HasControl(std::string_view text) {
    const std::optional<std::u32string> characters = DecodeUtf8(text);
    return !characters || FirstUnshownCharacter(*characters).has_value();
}

// A folder's name on every desktop, and a registry key's, that can be shown.
bool IsProgramName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && !HasControl(name) && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos && name.front() != ' ' &&
           name.back() != ' ';
}

// A name that can stand between the brackets of "[name]" and "[/name]", and be shown.
bool IsSectionName(std::string_view name) {
    return !name.empty() && name.size() <= 255 && !HasControl(name) &&
           name.find_first_of("[]") == std::string_view::npos && name.front() != '/';
}

constexpr std::size_t kTextLimit = 4096;
// An hour: a limit beyond it is no limit a user waits for.
constexpr unsigned kMaxLimit = 3'600'000;
// Many keys, each a line of 56 characters.
constexpr std::size_t kKeysLimit = 64 * 1024;

// A host's limit, read only when its struct has the field: nothing for 0 or
// a struct that ends before it (the program's own), false for one beyond an
// hour.
bool ReadLimit(const uc_config& config, std::size_t offset,
               std::optional<std::chrono::milliseconds>& limit) {
    if (config.size < offset + sizeof(unsigned))
        return true;
    unsigned value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&config) + offset, sizeof value);
    if (value == 0)
        return true;
    if (value > kMaxLimit)
        return false;
    limit = std::chrono::milliseconds(value);
    return true;
}

} // namespace

std::optional<TUpdaterConfig> ReadUpdaterConfig(const uc_config* config) {
    if (!config || config->size < offsetof(uc_config, public_keys) + sizeof(config->public_keys))
        return std::nullopt;
    TUpdaterConfig read;
    const std::optional<std::string> name = HostText(config->program_name, kTextLimit);
    const std::optional<std::string> section = HostText(config->section, kTextLimit);
    const std::optional<std::string> version = HostText(config->version, kTextLimit);
    const std::optional<std::string> url = HostText(config->info_url, kTextLimit);
    const std::optional<std::string> keys =
        config->public_keys ? HostText(config->public_keys, kKeysLimit) : std::string();
    if (!name || !section || !version || !url || !keys || !IsProgramName(*name) ||
        !IsSectionName(*section) || url->empty() || url->size() > TUpdateInfo::kMaxUrlLength)
        return std::nullopt;
    const std::optional<TFileVersion> running = ParseVersionSetting(*version);
    if (!running)
        return std::nullopt;
    // The address as the window's field reads it, which the check reads again.
    try {
        ParseWebAddress(*url);
    } catch (const EAddressError&) {
        return std::nullopt;
    }
    std::optional<std::vector<TPublicKey>> publicKeys =
        keys->find_first_not_of(" \t\r\n") == std::string::npos ? std::vector<TPublicKey>{}
                                                                : ParsePublicKeys(*keys);
    if (!publicKeys)
        return std::nullopt;
    read.ProgramName = *name;
    read.Section = *section;
    read.Version = *running;
    read.InfoUrl = *url;
    read.PublicKeys = std::move(*publicKeys);
    if (config->size >=
        offsetof(uc_config, signature_max_age_days) + sizeof(config->signature_max_age_days)) {
        if (config->signature_max_age_days > 36500)
            return std::nullopt;
        read.SignatureMaxAgeDays = static_cast<int>(config->signature_max_age_days);
    }
    if (!ReadLimit(*config, offsetof(uc_config, connect_timeout_ms), read.ConnectLimit) ||
        !ReadLimit(*config, offsetof(uc_config, stall_timeout_ms), read.StallLimit) ||
        !ReadLimit(*config, offsetof(uc_config, check_timeout_ms), read.CheckLimit))
        return std::nullopt;
    return read;
}

void TUpdaterConfig::ApplyLimits(THTTPTransfer::TLimits& limits, bool check) const {
    if (ConnectLimit)
        limits.Connect = *ConnectLimit;
    if (StallLimit)
        limits.Stall = *StallLimit;
    if (check && CheckLimit)
        limits.Total = *CheckLimit;
}
