#include "tests/publish/ToolFolder.h"
#include "tests/support/PublisherSite.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

// The publisher's folder, with a file to sign, the publisher's secret key and
// a minisign.exe someone planted there; and a folder with the real one (the
// build machine's minisign, which minisign_under_wine starts and waits for).
class MinisignOnThePath : public ToolFolder {
protected:
    void SetUp() override {
        ToolFolder::SetUp();
        fs::create_directories(work);
        fs::create_directories(tools);
        std::ofstream(work / "update.txt", std::ios::binary) << "[update]\n[/update]\n";
        fs::copy_file(fs::path(PUBLISH_FILES) / "publisher.key", work / "publisher.key");
        fs::copy_file(PLANTED_PROGRAM, work / "minisign.exe");
        fs::copy_file(MINISIGN_UNDER_WINE, tools / "minisign.exe");
        std::string minisign = "Z:" MINISIGN_PROGRAM;
        std::replace(minisign.begin(), minisign.end(), '/', '\\');
        environment.set("UNIX_MINISIGN", minisign);
        environment.set("MINISIGN", std::nullopt);
    }

    ProgramRun sign() {
        return RunProgram(PUBLISHER_TOOL, {"sign", "update.txt", "--key", "publisher.key"}, work);
    }

    const fs::path work = folder / "work";
    const fs::path tools = folder / "tools";
    ScopedEnvironment environment;
};

// The folder the publisher works in, and a PATH that names it relatively, are
// passed over: minisign.exe comes from a folder the PATH names in full.
TEST_F(MinisignOnThePath, IsTheOnlyMinisignRun) {
    environment.set("PATH", ".;" + TextOf(tools));
    const ProgramRun run = sign();
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_FALSE(fs::exists(work / "planted-ran.txt"));
    EXPECT_NE(read("work/update.txt").find("\nuntrusted comment: "), std::string::npos);
}

TEST_F(MinisignOnThePath, IsNeededWhereverAnotherStands) {
    environment.set("PATH", ".");
    const ProgramRun run = sign();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "update-checker-publish: minisign cannot be started\r\n");
    EXPECT_FALSE(fs::exists(work / "planted-ran.txt"));
    EXPECT_EQ(names("work"),
              (std::vector<std::string>{"minisign.exe", "publisher.key", "update.txt"}));
}

using Write = ToolFolder;

// The file keeps its attributes, as Windows programs keep them when they save.
TEST_F(Write, KeepsTheFilesAttributes) {
    put("update.txt", "");
    ASSERT_TRUE(SetFileAttributesW((folder / "update.txt").c_str(),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_EQ(run({"write", path("update.txt"), "--version", "2.1.0.15", "--url",
                   "https://e.com/setup.exe", "--date", "2026-03-15"}),
              0)
        << err.str();
    EXPECT_TRUE(GetFileAttributesW((folder / "update.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(names(), std::vector<std::string>{"update.txt"});
}

using Verify = ToolFolder;

// A publisher publishes a release, then verifies its download from the
// server: the release as published is verified, and each fault of the
// release or its address is found, as a program's download finds it.
TEST_F(Verify, VerifiesTheDownloadOfWhatItPublished) {
    // The build machine's minisign, which Wine starts but cannot wait for:
    // minisign_under_wine waits.
    std::string minisign = "Z:" MINISIGN_PROGRAM;
    std::replace(minisign.begin(), minisign.end(), '/', '\\');
    ScopedEnvironment environment("UNIX_MINISIGN", minisign);
    environment.set("MINISIGN", "Z:" + TextOf(MINISIGN_UNDER_WINE));
    ScriptedServer server(ServingFolder(folder));
    PublishedRelease published;
    try {
        published = PublishRelease(PUBLISHER_TOOL, folder, PUBLISH_FILES, server);
    } catch (const std::runtime_error& error) {
        FAIL() << error.what();
    }
    for (const std::string& wrong : VerifyDownloads(PUBLISHER_TOOL, folder, published, server))
        ADD_FAILURE() << wrong;
}

} // namespace
