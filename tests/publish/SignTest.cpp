#include "tests/publish/ToolFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const std::string kBlock = "untrusted comment: signature from minisign secret key\nRUQ\n"
                           "trusted comment: timestamp:2\tfile:update.txt\thashed\nBBBB\n";

// minisign as the tool runs it: this one writes `signature` where it is asked
// to (nothing when empty) and gives `status`, as the real one would when it
// signs, fails or is interrupted. What it was given stays for the test.
struct FakeMinisign {
    std::string signature;
    int status;
    std::vector<std::string> arguments;
    bool workFolderExisted = false;

    TToolServices services() {
        return {{}, {}, [this](const std::vector<std::string>& given) {
                    arguments = given;
                    const auto at = [&given](const char* option) {
                        return given[static_cast<std::size_t>(
                                         std::find(given.begin(), given.end(), option) -
                                         given.begin()) +
                                     1];
                    };
                    workFolderExisted = fs::is_directory(PathOf(at("-m")).parent_path());
                    if (!signature.empty())
                        WriteFile(PathOf(at("-x")), signature);
                    return status;
                }};
    }
};

using Sign = ToolFolder;

// However minisign ends without a signature, the file stays as it was, and the
// folder the tool signed in is gone with all minisign left in it.
TEST_F(Sign, LeavesNothingWhenMinisignDoesNotSign) {
    const struct {
        const char* name;
        std::string signature;
        int status;
        std::string says;
    } cases[] = {
        {"interrupted at the password prompt", "untrusted comment: signature from",
         kMinisignInterrupted,
         "minisign was interrupted: " + path("update.txt") + " was not signed"},
        {"failing", "", 1, "minisign did not sign " + path("update.txt") + " (exit status 1)"},
        {"missing", "", kMinisignNotStarted, "minisign cannot be started"},
    };
    put("update.txt", "[update]\n[/update]\n");
    put("publisher.key", "secret");
    for (const auto& row : cases) {
        FakeMinisign minisign{row.signature, row.status, {}};
        EXPECT_EQ(run({"sign", path("update.txt"), "--key", "publisher.key"}, minisign.services()),
                  1)
            << row.name;
        EXPECT_TRUE(minisign.workFolderExisted) << row.name;
        EXPECT_EQ(err.str(), "update-checker-publish: " + row.says + "\n") << row.name;
        EXPECT_EQ(names(), (std::vector<std::string>{"publisher.key", "update.txt"})) << row.name;
        EXPECT_EQ(read("update.txt"), "[update]\n[/update]\n") << row.name;
    }
}

// A signed file behind a link is signed where the link leads, its old block
// replaced, under the name the readers fetch it by: the link's.
TEST_F(Sign, SignsTheFileALinkLeadsTo) {
    fs::create_directories(folder / "site");
    fs::create_directories(folder / "releases");
    const std::string oldBlock = "untrusted comment: signature from minisign secret key\nRUQ\n"
                                 "trusted comment: timestamp:1\tfile:update.txt\thashed\nAAAA\n";
    put("releases/releases.txt", "[update]\n[/update]\n" + oldBlock);
    std::error_code error;
    fs::create_symlink(fs::path("..") / "releases" / "releases.txt", folder / "site" / "update.txt",
                       error);
    if (error)
        GTEST_SKIP() << "no symbolic link can be made here: " << error.message();
    FakeMinisign minisign{kBlock, 0, {}};
    ASSERT_EQ(run({"sign", path("site/update.txt"), "--key", "publisher.key"}, minisign.services()),
              0)
        << err.str();
    EXPECT_NE(minisign.arguments.back().find("\tfile:update.txt\t"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(folder / "site" / "update.txt"));
    EXPECT_EQ(read("releases/releases.txt"), "[update]\n[/update]\n" + kBlock);
    EXPECT_EQ(names("site"), std::vector<std::string>{"update.txt"});
    EXPECT_EQ(names("releases"), std::vector<std::string>{"releases.txt"});
}

} // namespace
