#pragma once

#include "check/CheckOutcome.h"
#include "convert/UsageError.h"
#include "version/FileVersion.h"

#include <optional>
#include <string>
#include <vector>

// How the program was asked to run.
enum class TRunMode {
    // No option: the window.
    Window,
    // --background: at log-in, a quiet check when one is due, and a notification
    // when it finds a newer version.
    Background,
    // --check [--address URL]: one check for scripts, without a window, its log
    // on standard output and its outcome as the exit status.
    Check,
    // --help: the usage on standard output.
    Help,
    // --version: the program's name and version on standard output.
    Version,
};

struct TCommandLine {
    TRunMode Mode = TRunMode::Window;
    // --check's address of the update-information file, in place of the
    // built-in one.
    std::optional<std::string> Address;
    // -platform's name of the toolkit's platform that draws the window.
    std::optional<std::string> Platform;
};

// What the desktop's window toolkit takes beside the program's own options:
// Qt's -platform NAME on Linux, nothing on Windows. The program takes no
// other option of the toolkit's, so that each one the usage does not name is
// a usage error before any display is needed.
struct TToolkitOptions {
    bool Platform = false;
};

// What the start-up registration starts the program with.
inline constexpr char kBackgroundOption[] = "--background";

// Reads the program's arguments, its own name left out. Each option stands at
// most once, in any order; --help and --version answer at once, whatever
// follows them; anything else raises EUsageError. Linear in the arguments'
// number.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments, TToolkitOptions toolkit);

// What the program takes; `program` is the name it was started by.
std::string UsageText(const std::string& program, TToolkitOptions toolkit);
// What standard error says of a usage error: the program's name and why, then
// UsageText.
std::string UsageErrorText(const std::string& program, const EUsageError& error,
                           TToolkitOptions toolkit);
// What --version prints: the program's name and the version stamped into it.
std::string VersionText(const TFileVersion& version);

// The exit statuses of --check, as dnf check-update gives them, and of a usage
// error on every mode.
namespace ExitStatus {
inline constexpr int NoNewVersion = 0;
inline constexpr int CheckFailed = 1;
inline constexpr int UsageError = 2;
inline constexpr int NewVersion = 100;
} // namespace ExitStatus

int ExitStatusOf(TCheckOutcome outcome);
