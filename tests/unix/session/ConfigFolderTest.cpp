/*
 * Checks how names in a configuration folder are read, replaced, removed, looked up and locked,
 * using real files under the temporary directory. The fixture gives each test an empty folder and
 * deletes it afterwards; the tests put links, pipes and folders there themselves and then look at
 * what ConfigFolder has left on disk. Links are treated in two ways: reading follows them, while
 * replacing and removing act on the link itself.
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
        // The process id and the test's name keep runs that go on at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("config-folder-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~ConfigFolderTest() override { fs::remove_all(root_); }

    static void write(const fs::path& path, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file when write returns.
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
        // A directory is listed in no particular order, so the names are sorted to be compared
        // with a fixed list.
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
    // Opening a pipe for reading normally blocks until someone writes to it, so a plain open in
    // read would hang the test here.
    ASSERT_EQ(::mkfifo((root_ / "a pipe").c_str(), 0600), 0);
    write(root_ / "large", std::string(101, 'x'));
    for (const char* name : {"a folder", "a pipe", "large"})
        EXPECT_THROW(folder.read(name, 100), std::system_error) << name;
    // The limit itself is still allowed: 101 bytes are refused with a limit of 100 and read with
    // one of 101.
    EXPECT_EQ(folder.read("large", 101)->size(), 101u);
}

TEST_F(ConfigFolderTest, ReplacesInOneStepAndNeverThroughALink) {
    ConfigFolder folder(root_ / "made" / "on demand");
    folder.replace("entry", "first\n", 0644);
    EXPECT_EQ(contents(root_ / "made" / "on demand" / "entry"), "first\n");
    // The missing parent folder was made as well, with mode 0700, open to its owner alone. The
    // 0644 passed to replace is for the file.
    EXPECT_EQ(fs::status(root_ / "made").permissions() & fs::perms::all, fs::perms::owner_all);

    // A link under the name is replaced, and what it leads to is left alone.
    write(root_ / "someone else's", "theirs");
    fs::path entry = root_ / "made" / "on demand" / "entry";
    fs::remove(entry);
    fs::create_symlink(root_ / "someone else's", entry);
    folder.replace("entry", "second\n", 0644);
    EXPECT_FALSE(fs::is_symlink(entry));
    EXPECT_EQ(contents(entry), "second\n");
    EXPECT_EQ(contents(root_ / "someone else's"), "theirs");
    EXPECT_EQ(names(root_ / "made" / "on demand"), std::vector<std::string>{"entry"});

    // A folder under the name is no file to replace, and nothing is left behind.
    fs::create_directory(root_ / "made" / "on demand" / "taken");
    EXPECT_THROW(folder.replace("taken", "x", 0644), std::system_error);
    EXPECT_EQ(names(root_ / "made" / "on demand"), (std::vector<std::string>{"entry", "taken"}));
}

TEST_F(ConfigFolderTest, RemovesALinkItselfAndNothingIsNoError) {
    ConfigFolder folder(root_);
    write(root_ / "target", "kept");
    fs::create_symlink(root_ / "target", root_ / "entry");
    folder.remove("entry");
    // symlink_status looks at the link itself, so a link left behind would be found wherever it
    // led.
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
    // The link leads nowhere, so a check that followed it would find nothing; holds has to count
    // the name itself as taken.
    fs::create_symlink(root_ / "nowhere", root_ / "entry");
    EXPECT_TRUE(folder.holds("entry"));
    EXPECT_FALSE(ConfigFolder(root_ / "missing").holds("entry"));
}

TEST_F(ConfigFolderTest, AChangeWaitsForTheOneUnderWay) {
    ConfigFolder first(root_);
    // A second object for the same folder: the lock has to work between separate objects, not just
    // within one.
    ConfigFolder second(root_);
    std::thread other;
    std::atomic<bool> secondDone = false;
    first.whileLocked([&] {
        other = std::thread([&] {
            second.whileLocked([&] {});
            secondDone = true;
        });
        // Gives the other thread time to reach the lock. If it did not wait there, secondDone
        // would be true by now.
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(secondDone);
    });
    // Joined only after the lock is released. Inside the callback this would never return, as the
    // other thread is waiting for that very lock.
    other.join();
    EXPECT_TRUE(secondDone);
}

} // namespace
