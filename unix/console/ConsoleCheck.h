#pragma once

#include "background/CommandLineCheck.h"
#include "updatechecker.h"

#include <cstdio>
#include <optional>
#include <string>

// What the library checks for this program: its name, under which the library
// keeps the record of accepted signatures where the window keeps it, the
// build's section, address, keys and oldest signature believed, and the
// running program's own version.
class ProgramConfig {
public:
    ProgramConfig();
    ProgramConfig(const ProgramConfig&) = delete;
    ProgramConfig& operator=(const ProgramConfig&) = delete;

    // Points into this object's own texts.
    uc_config Config;

private:
    std::string version_;
};

// --check on Linux: the check of the library's updater (updatechecker.h) for
// the program `config` describes, which needs no event loop and no Qt; its log
// goes to `output` line by line as the check writes it, and why a check failed
// to `errors`.
class ConsoleCheck : private TCommandLineLog {
public:
    explicit ConsoleCheck(const uc_config& config, std::FILE* output = stdout,
                          std::FILE* errors = stderr);
    ~ConsoleCheck();
    ConsoleCheck(const ConsoleCheck&) = delete;
    ConsoleCheck& operator=(const ConsoleCheck&) = delete;

    // Checks the address given, as the window checks its field, or the
    // configured one when none is given (RunCommandLineCheck).
    int Run(const std::optional<std::string>& address);

private:
    TCheckOutcome check(const std::optional<std::string>& address);
    void Log(const std::string& line) override;
    void ReportFailure(const std::string& line) override;
    static void UC_CALL logLine(void* console, const char* line);

    std::FILE* output_;
    std::FILE* errors_;
    uc_updater* updater_ = nullptr;
};
