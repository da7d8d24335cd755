/*
 * Tests the two steps that give a download its names: making a temporary file, and keeping a file
 * under a free final name. FakeFile works on a FakeDisk that can be told which names are taken,
 * how much room is left or which error to throw. The disk lists the names tried, so the tests
 * count attempts as well as results.
 */
#include "check/DownloadFolder.h"

#include "FakeFile.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace {

// The disk comes first because file is built from it; the shared pointer lets a test set up the
// disk and read it afterwards.
struct Folder {
    std::shared_ptr<FakeDisk> disk = std::make_shared<FakeDisk>();
    FakeFile file{disk};
};

TEST(TemporaryFile, HasANameNoOneCanGuessAndAnotherOnlyWhileTheNameIsTaken) {
    Folder first;
    // Two refusals and one success make three names here; with the one from second that is four,
    // all different.
    first.disk->namesTaken = 2;
    MakeTemporaryFile(first.file, "setup.exe", 10);
    Folder second;
    MakeTemporaryFile(second.file, "setup.exe", 10);
    ASSERT_EQ(first.disk->created.size(), 3u);
    ASSERT_EQ(second.disk->created.size(), 1u);
    std::set<std::string> names;
    for (const Folder* folder : {&first, &second})
        for (const std::string& name : folder->disk->created) {
            EXPECT_TRUE(std::regex_match(name, std::regex(R"(\.setup\.exe\.[0-9a-f]{16}\.part)")))
                << name;
            names.insert(name);
        }
    EXPECT_EQ(names.size(), 4u) << "each name is new";
}

TEST(TemporaryFile, IsNotTriedAgainAfterAnError) {
    Folder folder;
    folder.disk->createFails = EDownloadError(TFileFailure::FolderNotWritable, "read-only");
    try {
        MakeTemporaryFile(folder.file, "setup.exe", 10);
        FAIL() << "made";
    } catch (const EDownloadError& error) {
        EXPECT_EQ(error.Kind, TFileFailure::FolderNotWritable);
    }
    // The failed attempt is recorded too, so one entry means no second try.
    EXPECT_EQ(folder.disk->created.size(), 1u);
}

TEST(TemporaryFile, IsGivenUpWhenNameAfterNameIsTaken) {
    Folder folder;
    folder.disk->namesTaken = 1'000'000;
    try {
        MakeTemporaryFile(folder.file, "setup.exe", 10);
        FAIL() << "made";
    } catch (const EDownloadError& error) {
        EXPECT_EQ(error.Kind, TFileFailure::WriteFailed);
    }
    EXPECT_GT(folder.disk->created.size(), 1u);
}

TEST(TemporaryFile, IsMadeOnlyWhenTheDiskHasRoomForTheWholeFile) {
    // A file of 1000 bytes fits in exactly 1000 free bytes but not in 999; unknown room does not
    // stop it, and a refusal comes before any name is tried.
    const struct {
        std::optional<std::uint64_t> free;
        bool made;
    } cases[] = {{std::nullopt, true}, {1000, true}, {999, false}, {0, false}};
    for (const auto& row : cases) {
        Folder folder;
        folder.disk->freeSpace = row.free;
        bool refused = false;
        try {
            MakeTemporaryFile(folder.file, "setup.exe", 1000);
        } catch (const EDownloadError& error) {
            refused = error.Kind == TFileFailure::NotEnoughSpace;
        }
        EXPECT_EQ(refused, !row.made) << row.free.value_or(-1);
        EXPECT_EQ(folder.disk->created.size(), row.made ? 1u : 0u) << row.free.value_or(-1);
    }
}

TEST(KeptFile, TakesTheFirstOfItsNamesThatNothingHas) {
    Folder folder;
    folder.disk->taken = {"setup.exe", "setup (1).exe"};
    KeepUnderFreeName(folder.file, "setup.exe");
    // The list holds the tries in order, the two taken names included.
    EXPECT_EQ(folder.disk->kept,
              (std::vector<std::string>{"setup.exe", "setup (1).exe", "setup (2).exe"}));
}

TEST(KeptFile, IsGivenUpWhenEveryNameIsTaken) {
    Folder folder;
    folder.disk->everyNameTaken = true;
    try {
        KeepUnderFreeName(folder.file, "setup.exe");
        FAIL() << "kept";
    } catch (const EDownloadError& error) {
        EXPECT_EQ(error.Kind, TFileFailure::NoFreeName);
    }
    // More than two tries are required, but their exact number is left open.
    EXPECT_GT(folder.disk->kept.size(), 2u);
}

} // namespace
