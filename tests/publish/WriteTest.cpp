#include "publish/Files.h"
#include "publish/Tool.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, and the tool run in it without a network or
// minisign: write needs neither.
class Write : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }

    int run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "write");
        out.str({});
        err.str({});
        return RunTool(arguments, {}, out, err);
    }

    std::string path(const std::string& name) const { return TextOf(folder / name); }

    void put(const std::string& name, const std::string& bytes) {
        ReplaceFile(folder / name, bytes);
    }

    std::string read(const std::string& name) const {
        return ReadFile(folder / name).value_or("(missing)");
    }

    const fs::path folder =
        fs::temp_directory_path() /
        ("publish-write-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "-" +
         testing::UnitTest::GetInstance()->current_test_info()->name());
    std::ostringstream out;
    std::ostringstream err;
};

const std::string kSection = "[update]\n<ver>2.1.0.15</ver>\n<date>2026-03-15</date>\n"
                             "<url>https://e.com/setup.exe</url>\n[/update]";

std::vector<std::string> release(const std::string& file) {
    return {file,     "--version", "2.1.0.15", "--url", "https://e.com/setup.exe",
            "--date", "2026-03-15"};
}

// What readers would misread is refused in one line, and the file is left
// as it was.
TEST_F(Write, RefusesWhatReadersWouldMisread) {
    const struct {
        const char* why;
        std::string option;
        std::string value;
    } refusals[] = {
        {"three numbers", "--version", "2.1.0"},
        {"five numbers", "--version", "2.1.0.15.1"},
        {"beyond 65535", "--version", "1.2.3.65536"},
        {"hexadecimal", "--version", "1.2.3.$F"},
        {"a blank", "--version", " 1.2.3.4"},
        {"a sign", "--version", "1.2.3.+4"},
        {"an address of 256 characters", "--url", "https://e.com/" + std::string(256 - 14, 'a')},
        {"ftp", "--url", "ftp://e.com/setup.exe"},
        {"no scheme", "--url", "e.com/setup.exe"},
        {"no host", "--url", "http://:8080/setup.exe"},
        {"not a day", "--date", "2026-02-30"},
        {"a regional date", "--date", "15/03/2026"},
        {"a one-digit month", "--date", "2026-3-15"},
        {"a section name of 64 characters", "--section", std::string(64, 's')},
        {"a bracket in the section name", "--section", "up]date"},
        {"a release file that is not there", "--release", "no-such-file.exe"},
    };
    put("update.txt", "free text\n");
    for (const auto& refusal : refusals) {
        std::map<std::string, std::string> options{{"--version", "2.1.0.15"},
                                                   {"--url", "https://e.com/setup.exe"},
                                                   {"--date", "2026-03-15"}};
        options[refusal.option] = refusal.value;
        std::vector<std::string> arguments{path("update.txt")};
        for (const auto& [option, value] : options)
            arguments.insert(arguments.end(), {option, value});
        EXPECT_EQ(run(arguments), 1) << refusal.why;
        const std::string said = err.str();
        EXPECT_TRUE(said.starts_with("update-checker-publish: ")) << refusal.why;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(read("update.txt"), "free text\n") << refusal.why;
    }
}

TEST_F(Write, MakesANewFile) {
    ASSERT_EQ(run(release(path("update.txt"))), 0) << err.str();
    EXPECT_EQ(read("update.txt"), kSection + "\n");
}

// The section is replaced where it stands; every other byte stays: a BOM,
// free text, other programs' sections, what follows.
TEST_F(Write, ReplacesTheSectionAndKeepsEveryOtherByte) {
    const std::string before = "\xEF\xBB\xBFReleases of Example\n[other]\n<ver>9.9.9.9</ver>\n"
                               "[/other]\n\n";
    const std::string after = "\nnotes: [update] is ours\t \n";
    put("update.txt", before +
                          "[update]\n<ver>1.0.0.0</ver>\n<date>01/01/2026</date>\n"
                          "<url>http://old/x</url>\n[/update]" +
                          after);
    ASSERT_EQ(run(release(path("update.txt"))), 0) << err.str();
    EXPECT_EQ(read("update.txt"), before + kSection + after);
}

TEST_F(Write, WritesCrLfIntoACrLfFile) {
    put("update.txt", "Releases\r\n[other]\r\n<ver>1.0.0.0</ver>\r\n[/other]\r\n");
    ASSERT_EQ(run(release(path("update.txt"))), 0) << err.str();
    std::string crLf = kSection;
    for (std::size_t at = 0; (at = crLf.find('\n', at)) != std::string::npos; at += 2)
        crLf.replace(at, 1, "\r\n");
    EXPECT_EQ(read("update.txt"),
              "Releases\r\n[other]\r\n<ver>1.0.0.0</ver>\r\n[/other]\r\n" + crLf + "\r\n");
}

// The release file's hash and size, as sha256sum and stat give them.
TEST_F(Write, WritesTheReleaseFilesHashAndSize) {
    put("setup.exe", "test");
    std::vector<std::string> arguments = release(path("update.txt"));
    arguments.insert(arguments.end(), {"--release", path("setup.exe")});
    ASSERT_EQ(run(arguments), 0) << err.str();
    EXPECT_EQ(read("update.txt"),
              "[update]\n<ver>2.1.0.15</ver>\n<date>2026-03-15</date>\n"
              "<url>https://e.com/setup.exe</url>\n"
              "<sha256>9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08</sha256>\n"
              "<size>4</size>\n[/update]\n");
}

// A new section of a signed file goes before its signature block, which
// still ends the file; the tool says it must be signed again.
TEST_F(Write, AddsASectionBeforeASignatureBlock) {
    const std::string block = "untrusted comment: signature from minisign secret key\nRUQ\n"
                              "trusted comment: timestamp:1\tfile:update.txt\nAAAA\n";
    put("update.txt", "[other]\n[/other]\n" + block);
    ASSERT_EQ(run(release(path("update.txt"))), 0) << err.str();
    EXPECT_EQ(read("update.txt"), "[other]\n[/other]\n" + kSection + "\n" + block);
    EXPECT_NE(out.str().find("sign it again"), std::string::npos);
}

// Text beside the section that holds its end marker would make readers see
// another section than the one written: refused.
TEST_F(Write, RefusesWhatReadersWouldNotReadBack) {
    put("update.txt", "see [/update] below\n");
    EXPECT_EQ(run(release(path("update.txt"))), 1);
    EXPECT_NE(err.str().find("read"), std::string::npos);
    EXPECT_EQ(read("update.txt"), "see [/update] below\n");
}

} // namespace
