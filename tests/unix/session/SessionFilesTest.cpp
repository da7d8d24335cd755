#include "background/AutostartEntry.h"
#include "check/BuildSettings.h"
#include "tests/support/ScopedEnvironment.h"
#include "unix/session/AutostartEntryFile.h"
#include "unix/session/SettingsFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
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

    const fs::path config_;
    const ScopedEnvironment environment_;
};

TEST_F(SessionFilesTest, TheEntryStandsInTheUsersAutostartFolderAndTheDesktopTakesIt) {
    const std::string program = "/opt/My Programs/update-checker";
    AutostartEntryFile entry(program);
    const fs::path file = config_ / "autostart" / (std::string(BuildSettings::kAppId) + ".desktop");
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
    for (const char* program : {R"(/opt/"q"/`x`/$HOME/u)", R"(/opt/back\slash/u)", "/opt/100%/%f/u",
                                "/opt/#;<>|&*?()~'=/u", "/opt/Größe/u"}) {
        AutostartEntryFile entry(program);
        entry.Register();
        const std::string validate = "desktop-file-validate '" + entry.fileName() + "'";
        EXPECT_EQ(std::system(validate.c_str()), 0) << program;
    }
}

TEST_F(SessionFilesTest, AnEntryThatCannotBeWrittenSaysWhy) {
    fs::create_directories(config_);
    std::ofstream(config_ / "autostart") << "a file where the folder should be";
    AutostartEntryFile entry("/usr/bin/update-checker");
    try {
        entry.Register();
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
        EXPECT_EQ(SettingsFile().LastBackgroundCheck(), std::nullopt);
        // As the window's copy would have written it under the lock.
        std::ofstream(window.fileName()) << "automatic-checks = true\n";
    });
    background.join();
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
    fs::create_directories(settings.fileName());
    EXPECT_FALSE(settings.AutomaticChecks());
    EXPECT_EQ(settings.LastBackgroundCheck(), std::nullopt);
    EXPECT_THROW(settings.SetAutomaticChecks(true), ESettingsError);
}

} // namespace
