#include "unix/console/ConsoleCheck.h"

#include "check/BuildSettings.h"
#include "convert/Utf8.h"
#include "unix/version/RunningProgram.h"
#include "version/FileVersion.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

ProgramConfig::ProgramConfig()
    // The running program's stamp, read through the kernel's link to its file,
    // whatever its folder is called.
    : version_(VersionToStr(GetFileVersion(kRunningProgram))) {
    Config = {.size = sizeof(uc_config),
              .program_name = BuildSettings::kName,
              .section = BuildSettings::kSectionName,
              .version = version_.c_str(),
              .info_url = BuildSettings::kInfoFileUrl,
              .public_keys = BuildSettings::kPublicKeys,
              .signature_max_age_days = BuildSettings::kSignatureMaxAgeDays,
              .connect_timeout_ms = 0,
              .stall_timeout_ms = 0,
              .check_timeout_ms = 0};
}

ConsoleCheck::ConsoleCheck(const uc_config& config, std::FILE* output, std::FILE* errors)
    : output_(output), errors_(errors) {
    // The build checked its settings when it was configured: a refusal here
    // is a fault of the build, not of the user's input.
    if (uc_create(&config, &updater_) != UC_OK ||
        uc_set_log_callback(updater_, &ConsoleCheck::logLine, this) != UC_OK) {
        uc_destroy(updater_);
        throw std::runtime_error("the update checker refuses the program's settings");
    }
}

ConsoleCheck::~ConsoleCheck() {
    uc_destroy(updater_);
}

int ConsoleCheck::Run(const std::optional<std::string>& address) {
    return RunCommandLineCheck([&] { return check(address); }, *this);
}

namespace {

// The library takes a typed address only as UTF-8 text of a bounded length,
// which the window's field always holds; a script's argument may be more, and
// its check fails before it begins.
std::string whyNotChecked(int status, const std::optional<std::string>& address) {
    if (status != UC_BAD_ARGUMENT || !address)
        return uc_status_text(status);
    return DecodeUtf8(*address) ? "the address is too long" : "the address is not UTF-8 text";
}

} // namespace

TCheckOutcome ConsoleCheck::check(const std::optional<std::string>& address) {
    uc_release* found = nullptr;
    const int status = address ? uc_check_address_sync(updater_, address->c_str(), &found)
                               : uc_check_sync(updater_, &found);
    const std::unique_ptr<uc_release, decltype(&uc_release_free)> release(found, &uc_release_free);
    if (release && *release->failure)
        ReportFailure(release->failure);
    switch (status) {
    case UC_NO_NEWER_VERSION:
        return TCheckOutcome::NoNewVersion;
    case UC_NEWER_VERSION:
        return TCheckOutcome::NewVersion;
    case UC_FAILED:
        return TCheckOutcome::Failed;
    default:
        ReportFailure("The update check failed: " + whyNotChecked(status, address));
        return TCheckOutcome::Failed;
    }
}

void UC_CALL ConsoleCheck::logLine(void* console, const char* line) {
    static_cast<ConsoleCheck*>(console)->Log(line);
}

void ConsoleCheck::Log(const std::string& line) {
    // The lines as the window shows them; each written whole as it comes, so
    // that a reader of a pipe sees a check's progress.
    if (LogLost())
        return;
    std::fwrite(line.data(), 1, line.size(), output_);
    std::fputc('\n', output_);
    if (std::fflush(output_) != 0 || std::ferror(output_))
        LogNotWritten(std::strerror(errno));
}

void ConsoleCheck::ReportFailure(const std::string& line) {
    std::fprintf(errors_, "%s\n", line.c_str());
}
