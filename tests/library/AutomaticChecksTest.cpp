// Skipping a version and the automatic checks of a host's program, through
// updatechecker.h alone, in a configuration folder of each test's own and
// against servers on loopback.
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"
#include "updatechecker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Ends an updater with uc_destroy when its Updater leaves scope, also when an ASSERT leaves the
// test early. unique_ptr does not call it for a null pointer, so what a failed uc_create leaves is
// harmless.
struct UpdaterFree {
    void operator()(uc_updater* updater) const { uc_destroy(updater); }
};
using Updater = std::unique_ptr<uc_updater, UpdaterFree>;

// The release a server offers, newer than the hosts' 1.0.0.0.
const std::string kNewerFile = "[update]\n"
                               "<ver>9.2.0.1</ver>\n"
                               "<date>2026-03-15</date>\n"
                               "<url>http://127.0.0.1/acme-9.2.0.1.tar.gz</url>\n"
                               "[/update]\n";

// The lines of an updater's log callback, which a test may wait for.
class LogLines {
public:
    // The library gets this object's address as the callback's context, so the object must stay
    // where it is. The mutex member sees to that, as it makes the class neither copyable nor
    // movable.
    void Attach(uc_updater* updater) { uc_set_log_callback(updater, &LogLines::line, this); }

    // Gives a copy made under the lock, so that a caller can go through the lines while the
    // library's callback adds more.
    std::vector<std::string> Lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }
    // Asks about the lines logged so far, without waiting for later ones. The lock is taken inside
    // Lines() and is free again before the search.
    bool Holds(const std::string& part) const {
        const std::vector<std::string> lines = Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != line.npos; });
    }
    // Waits until a line holds `part`, for as long as the test's time-out.
    void WaitFor(const std::string& part) {
        // The condition is looked at before the first wait, so a line logged before this call
        // counts too. It reads lines_ itself, because calling Holds() here would lock the mutex
        // this thread already has and never get on.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) {
                return line.find(part) != line.npos;
            });
        });
    }

private:
    // Static, since a C callback has no `this`: the object comes back as `self`. The text is
    // copied into a string, so its pointer is not needed after the return, and the waiting thread
    // is woken after each line.
    static void UC_CALL line(void* self, const char* text) {
        auto& log = *static_cast<LogLines*>(self);
        const std::lock_guard lock(log.mutex_);
        log.lines_.emplace_back(text);
        log.changed_.notify_all();
    }

    // Mutable, so that the const readers can lock it. It guards lines_, which the callback may
    // fill from another thread than the test's.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// Used for the messages of failed expectations: the lines "a" and "b" give "a\nb\n".
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A file that is missing or cannot be opened reads as an empty text rather than throwing, so a
// search for an expected line then fails as an ordinary expectation.
std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A configuration folder of the test's own as $XDG_CONFIG_HOME, a session
// bus that is not there, so that a notification shown says so in the log,
// and no proxy between the library and the loopback servers.
class AutomaticChecksTest : public ::testing::Test {
protected:
    // The process number and the test's name keep tests apart that run at the same time; what an
    // earlier process of the same number left is removed first. The "config" folder is named but
    // not made, so that a test can tell by its absence that the library wrote nothing.
    AutomaticChecksTest()
        : folder_(fs::temp_directory_path() /
                  ("automatic-checks-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          config_("XDG_CONFIG_HOME", (folder_ / "config").string()),
          bus_("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_ / "no-bus").string()) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    ~AutomaticChecksTest() override { fs::remove_all(folder_); }

    // Makes an updater for a host of version 1.0.0.0. Updaters made with the same program name
    // share one settings file and one autostart entry, which several tests rely on. The default
    // address is for tests that make no check.
    Updater create(const std::string& programName,
                   const std::string& infoUrl = "http://127.0.0.1:9/u.txt") {
        // The fields this test does not name are the library's defaults.
        uc_config config{};
        // The braces above leave the size 0, which uc_create refuses as a bad argument, so it must
        // be set before the call.
        config.size = sizeof config;
        config.program_name = programName.c_str();
        config.section = "update";
        config.version = "1.0.0.0";
        config.info_url = infoUrl.c_str();
        uc_updater* updater = nullptr;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that gives one back.
        EXPECT_EQ(uc_create(&config, &updater), UC_OK);
        return Updater(updater);
    }

    // Reads the skipped version and frees the library's string once it is copied. A failure gives
    // "(failed)", which is no version, so a comparison cannot take it for an answer.
    static std::string skipped(uc_updater* updater) {
        char* version = nullptr;
        if (uc_skipped_version(updater, &version) != UC_OK)
            return "(failed)";
        const std::string text = version;
        uc_string_free(version);
        return text;
    }

    fs::path settingsOf(const std::string& programName) const {
        return folder_ / "config" / programName / "settings.conf";
    }
    // The autostart folder is shared by all programs, so here the program's name is part of the
    // file's name, while settings.conf has a folder for each program.
    fs::path entryOf(const std::string& programName) const {
        return folder_ / "config" / "autostart" / (programName + ".background.desktop");
    }
    // Replaces the whole file, a skipped version in it included. The folder is made first, as
    // ofstream makes none, and the unnamed stream closes at the end of its statement, so the text
    // is there before the library reads it.
    void writeSettings(const std::string& programName, const std::string& text) const {
        fs::create_directories(settingsOf(programName).parent_path());
        std::ofstream(settingsOf(programName)) << text;
    }
    // Automatic checks on, the last made `ago` seconds before now.
    void lastCheckedAgo(const std::string& programName, std::int64_t ago) const {
        // A negative `ago` gives a time to come: -864000 is ten days from now. With an interval of
        // 24 hours, 25 * 3600 seconds ago is an hour past due.
        writeSettings(programName, "automatic-checks = true\nlast-background-check = " +
                                       std::to_string(std::time(nullptr) - ago) + "\n");
    }

    // An executable under the folder `name`.
    std::string program(const std::string& name) const {
        // The name becomes a folder, so it may hold blanks, quotes or a dollar sign. A file that
        // ofstream makes has no execute permission, so it is added afterwards.
        const fs::path path = folder_ / "programs" / name / "host";
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    // Must stay before config_ and bus_: members are initialised in the order they are declared,
    // and both of those build their values from this path.
    const fs::path folder_;
    const ScopedEnvironment config_;
    const ScopedEnvironment bus_;
    const ProxyFreeEnvironment noProxy_;
};

TEST_F(AutomaticChecksTest, ASkippedVersionReadsBack) {
    const Updater acme = create("Acme Widget");
    EXPECT_EQ(skipped(acme.get()), "");
    EXPECT_EQ(uc_skip_version(acme.get(), "2.1.0.15"), UC_OK);
    EXPECT_EQ(skipped(acme.get()), "2.1.0.15");
    // Looks at the file itself, so a change of the key's name or of its layout fails here even if
    // the library still reads back what it wrote.
    EXPECT_NE(contents(settingsOf("Acme Widget")).find("skipped-version = 2.1.0.15\n"),
              std::string::npos);
    // Another updater of the same program reads what this one kept.
    EXPECT_EQ(skipped(create("Acme Widget").get()), "2.1.0.15");
    EXPECT_EQ(uc_skip_version(acme.get(), ""), UC_OK);
    EXPECT_EQ(skipped(acme.get()), "");
}

TEST_F(AutomaticChecksTest, WhatIsNotAVersionIsABadArgumentAndChangesNothing) {
    const Updater acme = create("Acme Widget");
    ASSERT_EQ(uc_skip_version(acme.get(), "2.1.0.15"), UC_OK);
    // In turn: two parts, five parts, a leading blank, a letter, a part one above 65535, a byte
    // that is not UTF-8, and NULL. NULL needs the cast, as a bare nullptr in the list would leave
    // its element type undecided.
    for (const char* version : {"2.1", "2.1.0.15.1", " 2.1.0.15", "2.1.0.x", "65536.0.0.0",
                                "2.1.0.1\xFF", static_cast<const char*>(nullptr)})
        EXPECT_EQ(uc_skip_version(acme.get(), version), UC_BAD_ARGUMENT)
            << (version ? version : "NULL");
    // The version kept before the loop is still there, so no refusal cleared or replaced it.
    EXPECT_EQ(skipped(acme.get()), "2.1.0.15");
    EXPECT_EQ(uc_skip_version(nullptr, "2.1.0.15"), UC_BAD_ARGUMENT);
    char* version = nullptr;
    EXPECT_EQ(uc_skipped_version(nullptr, &version), UC_BAD_ARGUMENT);
    EXPECT_EQ(version, nullptr);
    EXPECT_EQ(uc_skipped_version(acme.get(), nullptr), UC_BAD_ARGUMENT);
}

// Each program changes a different setting, so a value that reached the wrong file would show from
// either side.
TEST_F(AutomaticChecksTest, TwoProgramsKeepTheirSettingsApart) {
    const Updater acme = create("Acme Widget");
    const Updater other = create("Other Tool");
    ASSERT_EQ(uc_skip_version(acme.get(), "3.0.0.0"), UC_OK);
    ASSERT_EQ(uc_set_automatic_checks(other.get(), 1, program("other").c_str(), nullptr), UC_OK);
    EXPECT_EQ(skipped(other.get()), "");
    EXPECT_EQ(uc_automatic_checks(acme.get()), 0);
    EXPECT_EQ(uc_automatic_checks(other.get()), 1);
    EXPECT_FALSE(fs::exists(entryOf("Acme Widget")));
    EXPECT_TRUE(fs::exists(entryOf("Other Tool")));
    // Acme Widget's file exists, as the skipped version was written to it; it must not have gained
    // the other program's consent.
    EXPECT_EQ(contents(settingsOf("Acme Widget")).find("automatic-checks"), std::string::npos);
}

// The entry starts the host's program with its argument, however awkward
// the path; consent withdrawn removes it.
TEST_F(AutomaticChecksTest, ConsentRegistersTheHostsCommandAndWithdrawingItRemovesIt) {
    const Updater acme = create("Acme Widget");
    const std::string path = program(R"(my "host" $HOME)");
    EXPECT_EQ(uc_automatic_checks(acme.get()), 0);
    ASSERT_EQ(uc_set_automatic_checks(acme.get(), 1, path.c_str(), "--check now"), UC_OK);
    EXPECT_EQ(uc_automatic_checks(acme.get()), 1);
    const std::string entry = contents(entryOf("Acme Widget"));
    EXPECT_NE(entry.find("\nName=Acme Widget\n"), std::string::npos) << entry;
    // Quoting puts a backslash before each quote and dollar sign, and the entry's own string
    // escapes double it, so "host" appears here as \\"host\\". The argument with a blank is quoted
    // whole, and so stays one argument.
    EXPECT_NE(entry.find("\nExec=\"" + folder_.string() +
                         R"(/programs/my \\"host\\" \\$HOME/host" "--check now")" + "\n"),
              std::string::npos)
        << entry;
    EXPECT_NE(contents(settingsOf("Acme Widget")).find("automatic-checks = true\n"),
              std::string::npos);

    // Turning the checks off needs no program and no argument.
    ASSERT_EQ(uc_set_automatic_checks(acme.get(), 0, nullptr, nullptr), UC_OK);
    EXPECT_EQ(uc_automatic_checks(acme.get()), 0);
    // symlink_status does not follow a link, so even a link that leads nowhere, left in the
    // entry's place, would fail this.
    EXPECT_FALSE(fs::exists(fs::symlink_status(entryOf("Acme Widget"))));
    EXPECT_NE(contents(settingsOf("Acme Widget")).find("automatic-checks = false\n"),
              std::string::npos);
}

TEST_F(AutomaticChecksTest, WithoutAProgramTheRunningOneIsRegistered) {
    const Updater acme = create("Acme Widget");
    ASSERT_EQ(uc_set_automatic_checks(acme.get(), 1, nullptr, nullptr), UC_OK);
    // The library runs inside the test's own process, so the running program is the test's
    // executable.
    const std::string running = fs::read_symlink("/proc/self/exe").string();
    EXPECT_NE(contents(entryOf("Acme Widget")).find("\nTryExec=" + running + "\n"),
              std::string::npos);
    EXPECT_EQ(uc_automatic_checks(acme.get()), 1);
}

// The program's entry removed by the user, or its program gone, is no
// consent: automatic checks read as off.
TEST_F(AutomaticChecksTest, AnEntryThatNoLongerStartsTheProgramIsNoConsent) {
    const Updater acme = create("Acme Widget");
    const std::string path = program("gone");
    ASSERT_EQ(uc_set_automatic_checks(acme.get(), 1, path.c_str(), nullptr), UC_OK);
    // Only the program goes: the entry and the consent in the settings stay, and yet the answer
    // must be 0.
    fs::remove(path);
    EXPECT_EQ(uc_automatic_checks(acme.get()), 0);
    // Turned on again with a program that exists, so that the next 0 can only come from the
    // missing entry.
    ASSERT_EQ(uc_set_automatic_checks(acme.get(), 1, program("back").c_str(), nullptr), UC_OK);
    fs::remove(entryOf("Acme Widget"));
    EXPECT_EQ(uc_automatic_checks(acme.get()), 0);
}

TEST_F(AutomaticChecksTest, ACommandTheDesktopCannotStartIsABadArgumentAndChangesNothing) {
    const Updater acme = create("Acme Widget");
    LogLines log;
    log.Attach(acme.get());
    const std::string good = program("good");
    // Beyond the paths, the last four rows use a program that can be started, so that the argument
    // or the value of `enabled` alone is at fault; `enabled` takes no number but 0 and 1.
    const struct {
        int enabled;
        std::string program;
        std::string argument;
    } rows[] = {
        // Not an absolute path, a percent sign, not UTF-8.
        {1, "relative/host", ""},
        {1, "/opt/100%/host", ""},
        {1, "/opt/\xFF/host", ""},
        // No program there to start, or a folder.
        {1, (folder_ / "programs" / "none" / "host").string(), ""},
        {1, (folder_ / "programs").string(), ""},
        {1, good, "\xFF"},
        {1, good, "a\rb"},
        {2, good, ""},
        {-1, good, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(uc_set_automatic_checks(acme.get(), row.enabled, row.program.c_str(),
                                          row.argument.c_str()),
                  UC_BAD_ARGUMENT)
            << row.program << " " << row.argument;
    // No row wrote anything: the configuration folder, which the fixture does not make, is still
    // missing.
    EXPECT_FALSE(fs::exists(folder_ / "config"));
    EXPECT_TRUE(log.Holds("Automatic checks could not be turned on: the program's path holds a "
                          "percent sign"))
        << joined(log.Lines());
    EXPECT_TRUE(log.Holds("/programs/none/host cannot be started: No such file or directory"))
        << joined(log.Lines());
    EXPECT_EQ(uc_set_automatic_checks(nullptr, 1, good.c_str(), nullptr), UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_automatic_checks(nullptr), UC_BAD_ARGUMENT);
}

// The checks of a program whose settings cannot be kept fail, saying why,
// and change nothing.
TEST_F(AutomaticChecksTest, SettingsThatCannotBeKeptFailSayingWhy) {
    const Updater acme = create("Acme Widget");
    LogLines log;
    log.Attach(acme.get());
    fs::create_directories(folder_ / "config");
    // A plain file stands where the program's folder belongs, so settings.conf cannot be made
    // under it. Unlike a folder without write permission, this stops root too.
    std::ofstream(folder_ / "config" / "Acme Widget") << "a file where the folder goes";
    // The version itself is good, so this is UC_FAILED and not UC_BAD_ARGUMENT.
    EXPECT_EQ(uc_skip_version(acme.get(), "2.0.0.0"), UC_FAILED);
    EXPECT_TRUE(log.Holds("The skipped version could not be kept: ")) << joined(log.Lines());
    EXPECT_EQ(uc_set_automatic_checks(acme.get(), 1, program("host").c_str(), nullptr), UC_FAILED);
    EXPECT_TRUE(log.Holds("Automatic Checks Not Changed")) << joined(log.Lines());
    EXPECT_TRUE(log.Holds("Automatic checks could not be turned on: ")) << joined(log.Lines());
    // The autostart folder lies beside the blocked one and could be written, but an entry there
    // would start the program at log-in without a consent on record.
    EXPECT_FALSE(fs::exists(entryOf("Acme Widget")));
    EXPECT_EQ(uc_automatic_checks(acme.get()), 0);
}

// Whether a check is due, before any request: the server hears none when it
// is not.
TEST_F(AutomaticChecksTest, NoCheckIsMadeWhenNoneIsDue) {
    // The server offers a newer version, so a check made by mistake would change the returned
    // status as well as the count of connections.
    const ScriptedServer server(scripts::answer("200 OK", kNewerFile));
    const struct {
        const char* what;
        std::string settings;
        unsigned interval;
        const char* why;
    } rows[] = {
        {"no consent", "", 24, "Automatic checks are off: no check is made"},
        {"consent withdrawn", "automatic-checks = false\n", 24,
         "Automatic checks are off: no check is made"},
        {"checked an hour ago",
         "automatic-checks = true\nlast-background-check = " +
             std::to_string(std::time(nullptr) - 3600) + "\n",
         24, "The last automatic check was less than 24 hours ago: no check is made"},
        {"checked a week ago, every month",
         "automatic-checks = true\nlast-background-check = " +
             std::to_string(std::time(nullptr) - 7 * 86400) + "\n",
         720, "The last automatic check was less than 720 hours ago: no check is made"},
    };
    // Each row has its own settings, updater and log, so nothing carries over. An hour is 3600 of
    // 86400 seconds, and a week 604800 of the 2592000 in 720 hours, so neither is due.
    for (const auto& row : rows) {
        writeSettings("Acme Widget", row.settings);
        const Updater acme = create("Acme Widget", server.url());
        LogLines log;
        log.Attach(acme.get());
        EXPECT_EQ(uc_background_check(acme.get(), row.interval), UC_OK) << row.what;
        // The whole log is compared: the reason must be the only line.
        EXPECT_EQ(log.Lines(), std::vector<std::string>{row.why}) << row.what;
    }
    EXPECT_EQ(server.connections(), 0);
}

// Two copies of the host started at log-in: the one that holds the lock
// checks, the other makes no check.
TEST_F(AutomaticChecksTest, NoCheckIsMadeWhileAnotherCopyChecks) {
    const ScriptedServer server(scripts::answer("200 OK", kNewerFile));
    // The check is due, so only the lock can hold it back. This also makes the folder in which the
    // lock file is opened next.
    lastCheckedAgo("Acme Widget", 25 * 3600);
    const int held = ::open((folder_ / "config" / "Acme Widget" / "background.lock").c_str(),
                            O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    // flock ties a lock to the opened file and not to the process, so the library, opening the
    // same file in this process, is shut out as another copy would be. LOCK_NB makes a lock
    // already taken fail the test at once rather than hang it.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const Updater acme = create("Acme Widget", server.url());
    LogLines log;
    log.Attach(acme.get());
    EXPECT_EQ(uc_background_check(acme.get(), 24), UC_OK);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Another copy of the program is making the "
                                                    "automatic check: no check is made"});
    ::close(held);
    // The file is still there but no longer locked, and that is enough. The check also being still
    // due shows that the call turned away did not record a time.
    EXPECT_EQ(uc_background_check(acme.get(), 24), UC_NEWER_VERSION);
    EXPECT_EQ(server.connections(), 1);
}

// A last check later than now: the clock went back. No check, and the next
// is due a whole interval from now, not at every start until the clock
// catches up.
TEST_F(AutomaticChecksTest, AClockSetBackMakesNoCheckAndStartsTheIntervalAgain) {
    const ScriptedServer server(scripts::answer("200 OK", kNewerFile));
    lastCheckedAgo("Acme Widget", -10 * 86400);
    const Updater acme = create("Acme Widget", server.url());
    LogLines log;
    log.Attach(acme.get());
    const std::time_t before = std::time(nullptr);
    EXPECT_EQ(uc_background_check(acme.get(), 24), UC_OK);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                               "The last automatic check is later than now, so the clock went "
                               "back: the next is due 24 hours from now, and no check is made"});
    const std::string settings = contents(settingsOf("Acme Widget"));
    const std::size_t at = settings.find("last-background-check = ");
    ASSERT_NE(at, std::string::npos) << settings;
    // The key with " = " is 24 characters long, so the number begins there, and stoll stops at the
    // line's end.
    const long long kept = std::stoll(settings.substr(at + 24));
    // The time kept lies between the start of the call and now, so the one ten days ahead was
    // replaced. Left in place, it would put off the next check by those ten days and the interval
    // as well.
    EXPECT_GE(kept, before);
    EXPECT_LE(kept, std::time(nullptr));
    EXPECT_EQ(server.connections(), 0);
}

// A due check finds the newer version, keeps the time of the check, and
// shows the notification, which, without a session bus, the log says could
// not be shown.
TEST_F(AutomaticChecksTest, ADueCheckOfANewerVersionNotifies) {
    const ScriptedServer server(scripts::answer("200 OK", kNewerFile));
    lastCheckedAgo("Acme Widget", 25 * 3600);
    const Updater acme = create("Acme Widget", server.url());
    LogLines log;
    log.Attach(acme.get());
    const std::time_t before = std::time(nullptr);
    EXPECT_EQ(uc_background_check(acme.get(), 24), UC_NEWER_VERSION);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(log.Holds("Found New Version")) << joined(log.Lines());
    // This line is the sign that a notification was tried; other tests look for its absence to
    // show that none was.
    EXPECT_TRUE(log.Holds("No session bus: ")) << joined(log.Lines());
    const std::string settings = contents(settingsOf("Acme Widget"));
    EXPECT_NE(settings.find("last-background-check = "), std::string::npos);
    EXPECT_GE(std::stoll(settings.substr(settings.find("last-background-check = ") + 24)), before);
    // Done for the interval.
    EXPECT_EQ(uc_background_check(acme.get(), 24), UC_OK);
    EXPECT_EQ(server.connections(), 1);
}

// The skipped version, and every older one, is nothing to tell the user of;
// a newer one than it is.
TEST_F(AutomaticChecksTest, ASkippedVersionIsNotNotified) {
    const ScriptedServer server(scripts::answer("200 OK", kNewerFile));
    for (const char* skip : {"9.2.0.1", "10.0.0.0"}) {
        // Must come before uc_skip_version: it rewrites the settings file, which makes the check
        // due again and also drops the version skipped in the round before.
        lastCheckedAgo("Acme Widget", 25 * 3600);
        const Updater acme = create("Acme Widget", server.url());
        ASSERT_EQ(uc_skip_version(acme.get(), skip), UC_OK);
        LogLines log;
        log.Attach(acme.get());
        EXPECT_EQ(uc_background_check(acme.get(), 24), UC_NO_NEWER_VERSION) << skip;
        EXPECT_TRUE(log.Holds("The automatic check found version 9.2.0.1, and the user skipped "
                              "version " +
                              std::string(skip) + ": nothing is shown"))
            << joined(log.Lines());
        EXPECT_FALSE(log.Holds("session bus")) << joined(log.Lines());
    }
    lastCheckedAgo("Acme Widget", 25 * 3600);
    const Updater acme = create("Acme Widget", server.url());
    ASSERT_EQ(uc_skip_version(acme.get(), "9.1.0.0"), UC_OK);
    EXPECT_EQ(uc_background_check(acme.get(), 24), UC_NEWER_VERSION);
    // One connection for each of the three checks: a skipped version silences the notification,
    // not the request.
    EXPECT_EQ(server.connections(), 3);
}

TEST_F(AutomaticChecksTest, ADueCheckOfNoNewerVersionOrAFailedOneShowsNothing) {
    // Offers the very version the host has, which does not count as newer.
    const ScriptedServer same(scripts::answer("200 OK", "[update]\n<ver>1.0.0.0</ver>\n"
                                                        "<date>2026-03-15</date>\n"
                                                        "<url>http://127.0.0.1/a</url>\n"
                                                        "[/update]\n"));
    const ScriptedServer broken(scripts::answer("404 Not Found", "gone"));
    for (const auto& [url, status] :
         {std::pair{same.url(), UC_NO_NEWER_VERSION}, std::pair{broken.url(), UC_FAILED}}) {
        lastCheckedAgo("Acme Widget", 25 * 3600);
        const Updater acme = create("Acme Widget", url);
        LogLines log;
        log.Attach(acme.get());
        EXPECT_EQ(uc_background_check(acme.get(), 24), status) << url;
        EXPECT_FALSE(log.Holds("session bus")) << joined(log.Lines());
    }
    EXPECT_EQ(same.connections(), 1);
    // An answer of 404 is a failure but not an unreachable server, so it is not tried again.
    EXPECT_EQ(broken.connections(), 1);
}

// A server that cannot be reached, as before the network is up, is tried
// again after a wait, which uc_cancel ends.
TEST_F(AutomaticChecksTest, AnUnreachableServerIsTriedAgainUntilCancelled) {
    RefusedPort port;
    lastCheckedAgo("Acme Widget", 25 * 3600);
    const Updater acme =
        create("Acme Widget", "http://127.0.0.1:" + std::to_string(port.port()) + "/u.txt");
    LogLines log;
    log.Attach(acme.get());
    // The check blocks the test's thread, so the cancelling comes from another. It waits for the
    // log line so as to fall in the pause after a failed try, and not before the check has begun.
    std::thread cancel([&] {
        log.WaitFor("tried again in 5 seconds");
        uc_cancel(acme.get());
    });
    EXPECT_EQ(uc_background_check(acme.get(), 24), UC_CANCELLED);
    // A thread still joinable when destroyed ends the program, and this one uses `log` and `acme`.
    // The expectation above is therefore no ASSERT, which could return before the join.
    cancel.join();
    EXPECT_TRUE(log.Holds("The server could not be reached: the automatic check is tried again "
                          "in 5 seconds"))
        << joined(log.Lines());
}

TEST_F(AutomaticChecksTest, BadArgumentsGiveTwo) {
    const Updater acme = create("Acme Widget");
    // No hours at all, 876001, and the greatest 32-bit number, which is also what a host passing
    // -1 would give.
    for (const unsigned interval : {0u, 876001u, 4294967295u})
        EXPECT_EQ(uc_background_check(acme.get(), interval), UC_BAD_ARGUMENT) << interval;
    EXPECT_EQ(uc_background_check(nullptr, 24), UC_BAD_ARGUMENT);
    int notAnUpdater = 0;
    // The pointer is not null but did not come from uc_create, and the library is expected to tell
    // that and refuse it.
    EXPECT_EQ(uc_background_check(reinterpret_cast<uc_updater*>(&notAnUpdater), 24),
              UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_skip_version(reinterpret_cast<uc_updater*>(&notAnUpdater), ""), UC_BAD_ARGUMENT);
    // Neither making an updater nor any of the refused calls leaves a file behind.
    EXPECT_FALSE(fs::exists(folder_ / "config"));
}

} // namespace
