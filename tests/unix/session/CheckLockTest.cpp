#include "unix/session/CheckLock.h"

#include "background/UserSettings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class CheckLockTest : public ::testing::Test {
protected:
    CheckLockTest() {
        folder_ = fs::temp_directory_path() /
                  ("check-lock-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    ~CheckLockTest() override { fs::remove_all(folder_); }

    fs::path folder_;
};

// Locks of one file are the open file's, not the process's: two locks in one
// program stand for two copies of the program.
TEST_F(CheckLockTest, OneCopyHoldsItUntilItEnds) {
    auto first = std::make_unique<CheckLock>(folder_);
    CheckLock second(folder_);
    EXPECT_TRUE(first->Take());
    EXPECT_TRUE(first->Take());
    EXPECT_FALSE(second.Take());
    first.reset();
    EXPECT_TRUE(second.Take());
    EXPECT_TRUE(fs::is_regular_file(folder_ / "background.lock"));
}

// A link to a file, as a dotfiles manager makes for each file of a folder it
// keeps, is locked through, as settings.conf is read through one: the lock is
// the file's, whatever name it is opened by, and nothing is written to it.
TEST_F(CheckLockTest, ALinkToAFileIsLockedThrough) {
    const fs::path target = folder_ / "dotfiles" / "background.lock";
    fs::create_directory(target.parent_path());
    std::ofstream(target) << "keep";
    fs::create_symlink(target, folder_ / "background.lock");
    CheckLock throughTheLink(folder_);
    CheckLock ofTheFile(target.parent_path());
    EXPECT_TRUE(throughTheLink.Take());
    EXPECT_FALSE(ofTheFile.Take());
    EXPECT_TRUE(fs::is_symlink(folder_ / "background.lock"));
    EXPECT_EQ(fs::file_size(target), 4u);
}

// Anything else under the name is never followed nor written, nothing is
// made where a link leads nowhere, and a lock that cannot be had says why.
TEST_F(CheckLockTest, ANameThatHoldsNoFileOrAFolderThatCannotHoldOneRaises) {
    const fs::path lock = folder_ / "background.lock";
    const fs::path target = folder_ / "target";
    const struct {
        const char* name;
        std::function<void()> plant;
        fs::path folder;
    } rows[] = {
        {"a link to a pipe",
         [&] {
             ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
             fs::create_symlink(target, lock);
         },
         folder_},
        {"a dangling link", [&] { fs::create_symlink(target, lock); }, folder_},
        {"a folder", [&] { fs::create_directory(lock); }, folder_},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, folder_},
        {"no folder", [] {}, folder_ / "missing"},
        {"a file where the folder should be", [&] { std::ofstream(folder_ / "file") << "x"; },
         folder_ / "file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(lock);
        fs::remove_all(target);
        row.plant();
        CheckLock check(row.folder);
        EXPECT_THROW(check.Take(), ESettingsError);
        EXPECT_TRUE(!fs::exists(fs::symlink_status(target)) || fs::is_fifo(target));
        EXPECT_FALSE(fs::exists(row.folder / "missing"));
    }
}

} // namespace
