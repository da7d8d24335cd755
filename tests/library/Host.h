#pragma once

// What a test does as a host of the library: through updatechecker.h alone,
// the handles freed by the library's own functions.
#include "tests/support/ScopedEnvironment.h"
#include "updatechecker.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

struct UpdaterFree {
    void operator()(uc_updater* updater) const { uc_destroy(updater); }
};
struct ReleaseFree {
    void operator()(uc_release* release) const { uc_release_free(release); }
};
struct StringFree {
    void operator()(char* text) const { uc_string_free(text); }
};
using UpdaterHandle = std::unique_ptr<uc_updater, UpdaterFree>;
using ReleaseHandle = std::unique_ptr<uc_release, ReleaseFree>;
using StringHandle = std::unique_ptr<char, StringFree>;

// A configuration whose texts live as long as it does.
struct HostConfig {
    std::string programName = "Library Tests";
    std::string section = "update";
    std::string version = "1.0.0.0";
    std::string infoUrl;
    std::string publicKeys;

    unsigned signatureMaxAgeDays = 0;
    unsigned connectTimeoutMs = 0;
    unsigned stallTimeoutMs = 0;
    unsigned checkTimeoutMs = 0;

    uc_config Config() const {
        return {sizeof(uc_config), programName.c_str(), section.c_str(),     version.c_str(),
                infoUrl.c_str(),   publicKeys.c_str(),  signatureMaxAgeDays, connectTimeoutMs,
                stallTimeoutMs,    checkTimeoutMs};
    }
};

// The status of uc_create, and the updater when it made one.
struct Created {
    int status;
    UpdaterHandle updater;
};

inline Created Create(const uc_config& config) {
    uc_updater* updater = nullptr;
    const int status = uc_create(&config, &updater);
    return {status, UpdaterHandle(updater)};
}

// The lines an updater's log callback hands over, on the updater's thread.
class LogLines {
public:
    void Attach(uc_updater* updater) { uc_set_log_callback(updater, &LogLines::line, this); }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    static void UC_CALL line(void* self, const char* text) {
        auto& log = *static_cast<LogLines*>(self);
        std::lock_guard lock(log.mutex_);
        log.lines_.emplace_back(text);
    }

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The environment every test of the library runs in: settings in a scratch
// folder, no proxy between it and the loopback servers, and British regional
// settings, whose short date is dd/MM/yyyy as the tables write dates, from the
// locale the tests' fixture made (TEST_LOCALES).
class HostEnvironment {
public:
    HostEnvironment() {
        std::string folder =
            (std::filesystem::temp_directory_path() / "library-tests-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        config_ = folder;
        scratch_.set("XDG_CONFIG_HOME", config_.string());
        scratch_.set("LOCPATH", TEST_LOCALES);
        scratch_.set("LC_ALL", "en_GB.UTF-8");
        scratch_.clearProxies();
    }
    ~HostEnvironment() {
        std::error_code ignored;
        std::filesystem::remove_all(config_, ignored);
    }
    HostEnvironment(const HostEnvironment&) = delete;
    HostEnvironment& operator=(const HostEnvironment&) = delete;

private:
    std::filesystem::path config_;
    ScopedEnvironment scratch_;
};

// uc_release.log as lines, each of which ends in '\n'.
inline std::vector<std::string> LinesOf(const char* log) {
    std::vector<std::string> lines;
    const std::string text = log;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
