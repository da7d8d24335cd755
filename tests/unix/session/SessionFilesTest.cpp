#include "background/AutostartEntry.h"
#include "check/BuildSettings.h"
#include "tests/support/ScopedEnvironment.h"
#include "unix/session/AutostartEntryFile.h"
#include "unix/session/SettingsFile.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A configuration folder of the test's own, as $XDG_CONFIG_HOME.
class SessionFilesTest : public ::testing::Test {
protected:
    SessionFilesTest()
        : config_(fs::temp_directory_path() /
                  ("session-files-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          environment_("XDG_CONFIG_HOME", config_.string()) {
        fs::remove_all(config_);
    }
    ~SessionFilesTest() override { fs::remove_all(config_); }

    static std::string contents(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // Declared before environment_, which is initialised from it. Both stand before a test's body
    // builds an object that looks for the folder.
    const fs::path config_;
    const ScopedEnvironment environment_;
};

TEST_F(SessionFilesTest, TheEntryStandsInTheUsersAutostartFolderAndTheDesktopTakesIt) {
    const std::string program = "/opt/My Programs/update-checker";
    AutostartEntryFile entry(program);
    const fs::path file =
        config_ / "autostart" / (std::string(BuildSettings::kAppId) + ".background.desktop");
    EXPECT_EQ(entry.fileName(), file.string());
    EXPECT_FALSE(entry.IsRegistered());

    entry.Register();
    EXPECT_TRUE(entry.IsRegistered());
    EXPECT_EQ(contents(file), AutostartEntryText(program));
    const std::string validate = "desktop-file-validate '" + file.string() + "'";
    EXPECT_EQ(std::system(validate.c_str()), 0) << validate;

    entry.Unregister();
    EXPECT_FALSE(entry.IsRegistered());
    EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
    EXPECT_NO_THROW(entry.Unregister());
}

// The desktop's own validator reads the quoting and escaping of Exec.
TEST_F(SessionFilesTest, TheDesktopTakesTheEntryOfAnyPath) {
    for (const char* program : {R"(/opt/"q"/`x`/$HOME/u)", R"(/opt/back\slash/u)",
                                "/opt/#;<>|&*?()~'=/u", "/opt/Größe/u"}) {
        AutostartEntryFile entry(program);
        entry.Register();
        const std::string validate = "desktop-file-validate '" + entry.fileName() + "'";
        EXPECT_EQ(std::system(validate.c_str()), 0) << program;
    }
}

// The box is on only when the program's entry, for where the program now is,
// starts it; ticking writes the entry anew.
TEST_F(SessionFilesTest, AnEntryTheDesktopWouldNotStartIsNoRegistrationAndRegisteringMendsIt) {
    const std::string program = "/opt/update-checker";
    const std::string ours = AutostartEntryText(program);
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } rows[] = {
        {"hidden (Xfce)",
         [&](const fs::path& file) { std::ofstream(file) << ours << "Hidden=true\n"; }},
        {"off in GNOME or Cinnamon",
         [&](const fs::path& file) {
             std::ofstream(file) << ours << "X-GNOME-Autostart-enabled=false\n";
         }},
        {"off in MATE",
         [&](const fs::path& file) {
             std::ofstream(file) << ours << "X-MATE-Autostart-enabled=false\n";
         }},
        {"written before the program moved",
         [](const fs::path& file) {
             std::ofstream(file) << AutostartEntryText("/home/user/old/update-checker");
         }},
        {"a link that leads nowhere",
         [this](const fs::path& file) { fs::create_symlink(config_ / "gone.desktop", file); }},
        // Read without waiting for a writer that never comes.
        {"a pipe", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); }},
    };
    for (const auto& row : rows) {
        AutostartEntryFile entry(program);
        const fs::path file = entry.fileName();
        fs::create_directories(file.parent_path());
        row.make(file);
        EXPECT_FALSE(entry.IsRegistered()) << row.what;
        entry.Register();
        EXPECT_TRUE(entry.IsRegistered()) << row.what;
        EXPECT_FALSE(fs::is_symlink(file)) << row.what;
        EXPECT_EQ(contents(file), ours) << row.what;
        fs::remove(file);
    }
}

TEST_F(SessionFilesTest, AFolderUnderTheEntrysNameIsNoRegistrationAndRegisteringSaysWhy) {
    AutostartEntryFile entry("/opt/update-checker");
    fs::create_directories(entry.fileName());
    EXPECT_FALSE(entry.IsRegistered());
    try {
        entry.Register();
        ADD_FAILURE() << "registered";
    } catch (const ERegistrationError& error) {
        EXPECT_NE(std::string(error.what()).find(entry.fileName()), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(entry.IsRegistered());
}

// GNOME Tweaks copies the menu entry into the autostart folder under the menu
// entry's name: the user's own entry, which the box neither counts nor changes.
TEST_F(SessionFilesTest, TheUsersCopyOfTheMenuEntryIsLeftAlone) {
    const fs::path copy = config_ / "autostart" / (std::string(BuildSettings::kAppId) + ".desktop");
    const std::string menuEntry = "[Desktop Entry]\nType=Application\nName=Update Checker\n"
                                  "Exec=update-checker\nIcon=update-checker\n"
                                  "X-GNOME-Autostart-enabled=true\n";
    fs::create_directories(copy.parent_path());
    std::ofstream(copy) << menuEntry;
    AutostartEntryFile entry("/usr/bin/update-checker");
    EXPECT_FALSE(entry.IsRegistered());
    entry.Register();
    EXPECT_TRUE(entry.IsRegistered());
    EXPECT_NE(entry.fileName(), copy.string());
    EXPECT_EQ(contents(copy), menuEntry);
    entry.Unregister();
    EXPECT_FALSE(entry.IsRegistered());
    EXPECT_EQ(contents(copy), menuEntry);
}

// Earlier versions wrote their entry under the menu entry's name. That entry,
// a file exactly as the program writes it for its path, is the program's: it
// counts, and it goes when the box is ticked (else the program would start
// twice) or unticked. Under that name anything else is left alone: the entry
// for another path, a link to one.
TEST_F(SessionFilesTest, TheEntryOfAnEarlierVersionIsTheProgramsOwn) {
    const std::string program = "/usr/bin/update-checker";
    const fs::path earlier =
        config_ / "autostart" / (std::string(BuildSettings::kAppId) + ".desktop");
    fs::create_directories(earlier.parent_path());
    for (const bool tick : {true, false}) {
        std::ofstream(earlier) << AutostartEntryText(program);
        AutostartEntryFile entry(program);
        EXPECT_TRUE(entry.IsRegistered()) << tick;
        if (tick)
            entry.Register();
        else
            entry.Unregister();
        EXPECT_FALSE(fs::exists(fs::symlink_status(earlier))) << tick;
        EXPECT_EQ(entry.IsRegistered(), tick);
        entry.Unregister();
    }

    const std::string another = AutostartEntryText("/opt/update-checker");
    std::ofstream(earlier) << another;
    const fs::path dotfile = config_ / "dotfiles.desktop";
    std::ofstream(dotfile) << AutostartEntryText(program);
    const fs::path link = earlier.parent_path() / "link.desktop";
    for (const fs::path& left : {earlier, link}) {
        if (left == link) {
            fs::remove(earlier);
            fs::create_symlink(dotfile, earlier);
        }
        AutostartEntryFile entry(program);
        entry.Register();
        entry.Unregister();
        EXPECT_TRUE(fs::exists(fs::symlink_status(earlier))) << left;
        EXPECT_EQ(fs::is_symlink(earlier), left == link);
    }
    EXPECT_EQ(contents(dotfile), AutostartEntryText(program));
}

TEST_F(SessionFilesTest, AnEntryThatCannotBeWrittenSaysWhy) {
    fs::create_directories(config_);
    // A plain file under the folder's name keeps the folder from being made, which works even for
    // an administrator, whom permissions would not stop.
    std::ofstream(config_ / "autostart") << "a file where the folder should be";
    AutostartEntryFile entry("/usr/bin/update-checker");
    try {
        entry.Register();
        // Reached only if Register did not throw; FAIL then ends the test.
        FAIL() << "registered";
    } catch (const ERegistrationError& error) {
        EXPECT_NE(std::string(error.what()).find((config_ / "autostart").string()),
                  std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(entry.IsRegistered());
}

TEST_F(SessionFilesTest, SettingsStandBesideTheRecordOfSignatures) {
    SettingsFile settings;
    EXPECT_EQ(settings.fileName(), (config_ / BuildSettings::kName / "settings.conf").string());
    EXPECT_FALSE(settings.AutomaticChecks());
    settings.SetAutomaticChecks(true);
    settings.SetLastBackgroundCheck(1780000000);
    // New objects are used here, so the values must have come from the file and not from the
    // memory of settings.
    EXPECT_TRUE(SettingsFile().AutomaticChecks());
    EXPECT_EQ(SettingsFile().LastBackgroundCheck(), 1780000000);
    EXPECT_EQ(contents(settings.fileName()),
              "automatic-checks = true\nlast-background-check = 1780000000\n");
}

// The window writes one setting while a start at log-in writes another: the
// one that waits for the lock reads the file afresh, so neither is lost.
TEST_F(SessionFilesTest, TwoCopiesChangingSettingsAtOnceLoseNeither) {
    SettingsFile window;
    window.SetAutomaticChecks(false);
    std::thread background;
    ConfigFolder(config_ / BuildSettings::kName).whileLocked([&] {
        background = std::thread([] { SettingsFile().SetLastBackgroundCheck(1780000000); });
        std::this_thread::sleep_for(200ms);
        // Reading does not wait for the lock, or this call would hang. Finding nothing shows that
        // the background thread's change is still held back.
        EXPECT_EQ(SettingsFile().LastBackgroundCheck(), std::nullopt);
        // As the window's copy would have written it under the lock.
        std::ofstream(window.fileName()) << "automatic-checks = true\n";
    });
    // Only after the lock is released, since the thread cannot finish before that.
    background.join();
    // The file said false when the thread started and true when it got the lock. Had it written
    // back a copy read before waiting, this would be false again.
    EXPECT_TRUE(window.AutomaticChecks());
    EXPECT_EQ(window.LastBackgroundCheck(), 1780000000);
}

// Many users keep their settings among their dotfiles, linked into place.
TEST_F(SessionFilesTest, ASettingsFileThatIsALinkStaysALink) {
    const fs::path dotfiles = config_ / "dotfiles" / "update-checker.conf";
    fs::create_directories(dotfiles.parent_path());
    std::ofstream(dotfiles) << "# mine\n";
    SettingsFile settings;
    fs::create_directories(fs::path(settings.fileName()).parent_path());
    fs::create_symlink(dotfiles, settings.fileName());
    settings.SetAutomaticChecks(true);
    EXPECT_TRUE(fs::is_symlink(settings.fileName()));
    EXPECT_EQ(contents(dotfiles), "# mine\nautomatic-checks = true\n");
    EXPECT_TRUE(SettingsFile().AutomaticChecks());
}

TEST_F(SessionFilesTest, ASettingsFileThatIsNoFileReadsAsNothingSetAndRefusesChanges) {
    SettingsFile settings;
    // Makes a folder under the settings file's own name. Reading then falls back to nothing set,
    // while a change raises, so that the user's choice is not lost in silence.
    fs::create_directories(settings.fileName());
    EXPECT_FALSE(settings.AutomaticChecks());
    EXPECT_EQ(settings.LastBackgroundCheck(), std::nullopt);
    EXPECT_THROW(settings.SetAutomaticChecks(true), ESettingsError);
}

} // namespace
