// Skipping a version and the automatic checks of a host's program, through
// updatechecker.dll as a host calls it, under Wine: the host's settings and
// its Run value under names of the test's own in the build's prefix, removed
// after, and servers on loopback.
#include "tests/support/ScriptedServer.h"
#include "updatechecker.h"

#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <windows.h>

namespace {

struct UpdaterFree {
    void operator()(uc_updater* updater) const { uc_destroy(updater); }
};
using Updater = std::unique_ptr<uc_updater, UpdaterFree>;

const std::string kNewerFile = "[update]\n"
                               "<ver>9.2.0.1</ver>\n"
                               "<date>2026-03-15</date>\n"
                               "<url>http://127.0.0.1/acme-9.2.0.1.zip</url>\n"
                               "[/update]\n";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class LogLines {
public:
    void Attach(uc_updater* updater) { uc_set_log_callback(updater, &LogLines::line, this); }
    bool Holds(const std::string& part) const {
        const std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& line) { return line.find(part) != line.npos; });
    }

private:
    static void UC_CALL line(void* self, const char* text) {
        auto& log = *static_cast<LogLines*>(self);
        const std::lock_guard lock(log.mutex_);
        log.lines_.emplace_back(text);
    }

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

std::wstring wide(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    return wide;
}

std::string narrow(const std::wstring& text) {
    std::string bytes(text.size() * 3, '\0');
    bytes.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr)));
    return bytes;
}

class AutomaticChecksWindowsTest : public testing::Test {
protected:
    const std::string name = "Acme Library Tests " + std::to_string(GetCurrentProcessId());
    const std::wstring settingsKey = L"Software\\" + wide(name);

    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, settingsKey.c_str());
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, wide(name).c_str());
    }

    Updater create(const std::string& infoUrl = "http://127.0.0.1:9/u.txt") const {
        uc_config config{};
        config.size = sizeof config;
        config.program_name = name.c_str();
        config.section = "update";
        config.version = "1.0.0.0";
        config.info_url = infoUrl.c_str();
        uc_updater* updater = nullptr;
        EXPECT_EQ(uc_create(&config, &updater), UC_OK);
        return Updater(updater);
    }
    std::wstring text(const std::wstring& key, const std::wstring& value) const {
        wchar_t held[1024] = {};
        DWORD size = sizeof held;
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr,
                         held, &size) != ERROR_SUCCESS)
            return L"(none)";
        return held;
    }
    void lastCheckedAgo(std::int64_t ago) const {
        const DWORD on = 1;
        RegSetKeyValueW(HKEY_CURRENT_USER, settingsKey.c_str(), L"AutomaticChecks", REG_DWORD, &on,
                        sizeof on);
        const std::int64_t last = std::time(nullptr) - ago;
        RegSetKeyValueW(HKEY_CURRENT_USER, settingsKey.c_str(), L"LastBackgroundCheck", REG_QWORD,
                        &last, sizeof last);
    }
    static std::string thisProgram() {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        return narrow(path);
    }
};

TEST_F(AutomaticChecksWindowsTest, ASkippedVersionIsKeptUnderTheProgramsKey) {
    const Updater acme = create();
    ASSERT_EQ(uc_skip_version(acme.get(), "2.1.0.15"), UC_OK);
    EXPECT_EQ(text(settingsKey, L"SkippedVersion"), L"2.1.0.15");
    char* version = nullptr;
    ASSERT_EQ(uc_skipped_version(acme.get(), &version), UC_OK);
    EXPECT_STREQ(version, "2.1.0.15");
    uc_string_free(version);
    EXPECT_EQ(uc_skip_version(acme.get(), "2.1"), UC_BAD_ARGUMENT);
}

TEST_F(AutomaticChecksWindowsTest, ConsentRegistersTheHostsCommandInTheRunKey) {
    const Updater acme = create();
    EXPECT_EQ(uc_automatic_checks(acme.get()), 0);
    ASSERT_EQ(uc_set_automatic_checks(acme.get(), 1, thisProgram().c_str(), "--check now"), UC_OK);
    EXPECT_EQ(text(kRunKey, wide(name)), L"\"" + wide(thisProgram()) + L"\" \"--check now\"");
    EXPECT_EQ(uc_automatic_checks(acme.get()), 1);
    ASSERT_EQ(uc_set_automatic_checks(acme.get(), 0, nullptr, nullptr), UC_OK);
    EXPECT_EQ(text(kRunKey, wide(name)), L"(none)");
    EXPECT_EQ(uc_automatic_checks(acme.get()), 0);

    for (const std::string& program :
         {std::string("acme.exe"), std::string("C:\\Acme\\\"q\".exe"),
          std::string("C:\\Acme\\\xFF.exe"), std::string("C:\\Gone\\acme.exe")})
        EXPECT_EQ(uc_set_automatic_checks(acme.get(), 1, program.c_str(), nullptr), UC_BAD_ARGUMENT)
            << program;
    EXPECT_EQ(text(kRunKey, wide(name)), L"(none)");
}

TEST_F(AutomaticChecksWindowsTest, TheCheckAtLogOnIsMadeWhenDueAndTellsTheHost) {
    const ScriptedServer server(scripts::answer("200 OK", kNewerFile));
    lastCheckedAgo(3600);
    {
        const Updater acme = create(server.url());
        EXPECT_EQ(uc_background_check(acme.get(), 24), UC_OK);
    }
    EXPECT_EQ(server.connections(), 0);
    lastCheckedAgo(25 * 3600);
    {
        const Updater acme = create(server.url());
        LogLines log;
        log.Attach(acme.get());
        EXPECT_EQ(uc_background_check(acme.get(), 24), UC_NEWER_VERSION);
        EXPECT_TRUE(log.Holds("The library shows no notification on Windows"));
    }
    lastCheckedAgo(25 * 3600);
    const Updater acme = create(server.url());
    ASSERT_EQ(uc_skip_version(acme.get(), "9.2.0.1"), UC_OK);
    LogLines log;
    log.Attach(acme.get());
    EXPECT_EQ(uc_background_check(acme.get(), 24), UC_NO_NEWER_VERSION);
    EXPECT_TRUE(log.Holds("and the user skipped version 9.2.0.1: nothing is shown"));
    EXPECT_FALSE(log.Holds("notification"));
    EXPECT_EQ(server.connections(), 2);
}

} // namespace
