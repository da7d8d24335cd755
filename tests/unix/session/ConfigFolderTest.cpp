/*
 * Drives ConfigFolder against real files, links, pipes and folders below a temporary root: reading
 * with a size limit, replacing a name, rewriting through links, removing, asking whether a name is
 * held, and running a change under a lock. The fixture's own helpers plant and read files without
 * ConfigFolder, so its work is judged from outside. Refusals are expected as std::system_error,
 * mostly followed by a look at what was left on disk. The last two tests set two ConfigFolder
 * objects on one root against each other, the second in its own thread.
 */
#include "unix/session/ConfigFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ConfigFolderTest : public ::testing::Test {
protected:
    ConfigFolderTest() {
        // The process id and the test's name keep runs and tests that go side by side out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("config-folder-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again: a run that was killed may have left a folder of this very
        // name.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~ConfigFolderTest() override { fs::remove_all(root_); }

    static void write(const fs::path& path, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file when this returns.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string contents(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // Every name in the folder: nothing is left behind but what a test expects.
    std::vector<std::string> names(const fs::path& folder) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename());
        // A directory iterator promises no order; sorted, the names can be compared with a fixed
        // list.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path root_;
};

TEST_F(ConfigFolderTest, ReadsAFileOrNothingAndRefusesAnythingElseAtOnce) {
    ConfigFolder folder(root_ / "missing");
    EXPECT_EQ(folder.read("settings.conf", 100), std::nullopt);

    folder = ConfigFolder(root_);
    EXPECT_EQ(folder.read("settings.conf", 100), std::nullopt);
    write(root_ / "target", "a = b\n");
    fs::create_symlink(root_ / "target", root_ / "settings.conf");
    EXPECT_EQ(folder.read("settings.conf", 100), "a = b\n");

    // None of these may hold the program, however the name is made.
    fs::create_directory(root_ / "a folder");
    // Opening a pipe that has no writer blocks by default, so a read that opened it plainly would
    // hang here instead of throwing.
    ASSERT_EQ(::mkfifo((root_ / "a pipe").c_str(), 0600), 0);
    // One byte above the limit of 100 is refused; the same file read with a limit of 101 comes
    // back whole, so the limit itself is still allowed.
    write(root_ / "large", std::string(101, 'x'));
    for (const char* name : {"a folder", "a pipe", "large"})
        EXPECT_THROW(folder.read(name, 100), std::system_error) << name;
    EXPECT_EQ(folder.read("large", 101)->size(), 101u);
}

TEST_F(ConfigFolderTest, ReplacesInOneStepAndNeverThroughALink) {
    ConfigFolder folder(root_ / "made" / "on demand");
    folder.replace("entry", "first\n", 0644);
    EXPECT_EQ(contents(root_ / "made" / "on demand" / "entry"), "first\n");
    // The folder made on the way is the owner's alone (0700), though the file was asked for with
    // 0644.
    EXPECT_EQ(fs::status(root_ / "made").permissions() & fs::perms::all, fs::perms::owner_all);

    // A link under the name is replaced, and what it leads to is left alone.
    write(root_ / "someone else's", "theirs");
    fs::path entry = root_ / "made" / "on demand" / "entry";
    // The name must be free first: create_symlink fails where something already stands.
    fs::remove(entry);
    fs::create_symlink(root_ / "someone else's", entry);
    folder.replace("entry", "second\n", 0644);
    EXPECT_FALSE(fs::is_symlink(entry));
    EXPECT_EQ(contents(entry), "second\n");
    EXPECT_EQ(contents(root_ / "someone else's"), "theirs");
    // A temporary file left beside the entry would show up in this list.
    EXPECT_EQ(names(root_ / "made" / "on demand"), std::vector<std::string>{"entry"});

    // A folder under the name is no file to replace, and nothing is left behind.
    fs::create_directory(root_ / "made" / "on demand" / "taken");
    EXPECT_THROW(folder.replace("taken", "x", 0644), std::system_error);
    EXPECT_EQ(names(root_ / "made" / "on demand"), (std::vector<std::string>{"entry", "taken"}));
}

// A file the user keeps elsewhere, among their dotfiles, linked by name.
TEST_F(ConfigFolderTest, RewritesTheFileALinkLeadsToAndKeepsTheLink) {
    ConfigFolder folder(root_ / "config");
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "dotfiles" / "deeper");
    write(root_ / "dotfiles" / "deeper" / "settings", "old\n");
    // Differs from the 0600 given to rewrite, so the check below tells a mode that was kept from
    // one newly set.
    fs::permissions(root_ / "dotfiles" / "deeper" / "settings", fs::perms(0640));
    // A relative link counts from the folder that holds it: this one leads to
    // dotfiles/deeper/settings, even when reached through the link in config.
    fs::create_symlink("deeper/settings", root_ / "dotfiles" / "settings");
    fs::create_symlink(root_ / "dotfiles" / "settings", root_ / "config" / "settings.conf");
    folder.rewrite("settings.conf", "new\n", 0600);
    EXPECT_TRUE(fs::is_symlink(root_ / "config" / "settings.conf"));
    EXPECT_TRUE(fs::is_symlink(root_ / "dotfiles" / "settings"));
    EXPECT_EQ(contents(root_ / "dotfiles" / "deeper" / "settings"), "new\n");
    EXPECT_EQ(fs::status(root_ / "dotfiles" / "deeper" / "settings").permissions(),
              fs::perms(0640));
    EXPECT_EQ(names(root_ / "dotfiles" / "deeper"), std::vector<std::string>{"settings"});

    // A link that leads nowhere yet gets its file.
    fs::create_symlink(root_ / "dotfiles" / "record", root_ / "config" / "record");
    folder.rewrite("record", "first\n", 0600);
    EXPECT_TRUE(fs::is_symlink(root_ / "config" / "record"));
    EXPECT_EQ(contents(root_ / "dotfiles" / "record"), "first\n");

    // Nothing under the name: a file of its own.
    folder.rewrite("plain", "x", 0600);
    // symlink_status looks at the name itself, so a link to a regular file would not pass.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root_ / "config" / "plain")));
}

// A link to a device, a pipe or a folder is no file of settings: it is left as
// it is, and what it leads to is not written.
TEST_F(ConfigFolderTest, RewritesNothingButAFileAtTheEndOfTheLinks) {
    ConfigFolder folder(root_);
    fs::create_directory(root_ / "a folder");
    ASSERT_EQ(::mkfifo((root_ / "a pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", root_ / "to a device");
    fs::create_symlink(root_ / "a pipe", root_ / "to a pipe");
    fs::create_symlink(root_ / "a folder", root_ / "to a folder");
    // Leads to itself, so following it never reaches a file: rewrite has to give up with an error,
    // not go round for ever.
    fs::create_symlink("loop", root_ / "loop");
    for (const char* name : {"to a device", "to a pipe", "to a folder", "a pipe", "loop"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(folder.rewrite(name, "x", 0600), std::system_error);
    }
    EXPECT_EQ(fs::read_symlink(root_ / "to a device"), "/dev/null");
    EXPECT_TRUE(fs::is_fifo(root_ / "a pipe"));
    EXPECT_TRUE(fs::is_empty(root_ / "a folder"));
    EXPECT_EQ(names(root_), (std::vector<std::string>{"a folder", "a pipe", "loop", "to a device",
                                                      "to a folder", "to a pipe"}));
}

TEST_F(ConfigFolderTest, RemovesALinkItselfAndNothingIsNoError) {
    ConfigFolder folder(root_);
    write(root_ / "target", "kept");
    fs::create_symlink(root_ / "target", root_ / "entry");
    folder.remove("entry");
    // Plain exists follows links and would also be false for a link left dangling; this asks about
    // the link itself.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "entry")));
    EXPECT_EQ(contents(root_ / "target"), "kept");
    EXPECT_NO_THROW(folder.remove("entry"));
    EXPECT_NO_THROW(ConfigFolder(root_ / "missing").remove("entry"));
    fs::create_directory(root_ / "a folder");
    EXPECT_THROW(folder.remove("a folder"), std::system_error);
}

TEST_F(ConfigFolderTest, HoldsANameWhateverStandsUnderIt) {
    ConfigFolder folder(root_);
    EXPECT_FALSE(folder.holds("entry"));
    // The target does not exist, so a check that followed the link would answer no.
    fs::create_symlink(root_ / "nowhere", root_ / "entry");
    EXPECT_TRUE(folder.holds("entry"));
    EXPECT_FALSE(ConfigFolder(root_ / "missing").holds("entry"));
}

TEST_F(ConfigFolderTest, AChangeWaitsForTheOneUnderWay) {
    ConfigFolder first(root_);
    ConfigFolder second(root_);
    std::thread other;
    std::atomic<bool> secondDone = false;
    first.whileLocked([&] {
        // Started from inside the lock, so the first surely holds it before the second asks.
        other = std::thread([&] {
            second.whileLocked([&] {});
            secondDone = true;
        });
        // Time for the second to finish if nothing held it back. A thread slow to start can only
        // hide a broken lock, not fail a working one.
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(secondDone);
    });
    // Joined only after the lock is released: inside it, each would wait for the other.
    other.join();
    EXPECT_TRUE(secondDone);
}

// A copy that holds the lock for seconds, as one on a busy machine or a slow
// disk may, makes the one waiting behind it wait, not give up.
TEST_F(ConfigFolderTest, AChangeOutwaitsASlowCopy) {
    ConfigFolder first(root_);
    ConfigFolder second(root_);
    std::thread other;
    std::atomic<bool> kept = false;
    first.whileLocked([&] {
        other = std::thread([&] {
            // An exception that left the thread would end the whole test program; caught, it
            // leaves kept false and the test fails below.
            try {
                second.whileLocked([&] { second.replace("entry", "second\n", 0600); });
                kept = true;
            } catch (const std::system_error&) {
            }
        });
        std::this_thread::sleep_for(6s);
    });
    other.join();
    EXPECT_TRUE(kept);
    EXPECT_EQ(contents(root_ / "entry"), "second\n");
}

} // namespace
