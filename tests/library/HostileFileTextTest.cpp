// What the library gives a host of a hostile update-information file is text
// it can show: UTF-8, with no character that acts on a terminal, breaks a
// line or turns the text round (convert/ShownText.h), through updatechecker.h
// alone, against servers on loopback.
#include "convert/ShownText.h"
#include "convert/Utf8.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"
#include "updatechecker.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Row {
    const char* name;
    std::string version;
    std::string date;
    std::string more; // further lines of the section
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// The text, UTF-8 with nothing unshown but the line ends `lines` allows.
void ExpectShown(const char* field, const std::string& text, std::u32string_view lines = U"") {
    const std::optional<std::u32string> characters = DecodeUtf8(text);
    ASSERT_TRUE(characters) << field << " is not UTF-8";
    EXPECT_FALSE(FirstUnshownCharacter(*characters, lines)) << field << ": " << text;
}

class HostileFileText : public ::testing::TestWithParam<Row> {};

TEST_P(HostileFileText, ReachesTheHostAsTextItCanShow) {
    const Row& row = GetParam();
    const ProxyFreeEnvironment environment;
    ScriptedServer server(
        scripts::answer("200 OK", "[update]\n<ver>" + row.version + "</ver>\n<date>" + row.date +
                                      "</date>\n<url>http://127.0.0.1/a.tar.gz</url>\n" + row.more +
                                      "[/update]\n"));
    const std::string url = server.url();
    uc_config config{};
    config.size = sizeof config;
    config.program_name = "hostile-file-text-test";
    config.section = "update";
    config.version = "1.0.0.0";
    config.info_url = url.c_str();
    uc_updater* updater = nullptr;
    ASSERT_EQ(uc_create(&config, &updater), UC_OK);
    uc_release* release = nullptr;
    EXPECT_EQ(uc_check_sync(updater, &release), UC_FAILED);
    uc_destroy(updater);
    ASSERT_NE(release, nullptr);
    ExpectShown("failure", release->failure);
    EXPECT_NE(std::string(release->failure), "");
    ExpectShown("log", release->log, U"\n");
    // The file was fetched, and refused for what it holds.
    EXPECT_NE(std::string(release->log).find("Transaction Completed"), std::string::npos)
        << release->log;
    uc_release_free(release);
}

INSTANTIATE_TEST_SUITE_P(
    Library, HostileFileText,
    ::testing::Values(
        Row{"terminal escapes in the version", "9.0\x1b]0;title\a\x1b[2J.0.0", "2026-01-01", ""},
        Row{"a C1 control in the date", "9.0.0.0",
            "2026-01-01\xc2\x9b"
            "31m",
            ""},
        Row{"a line break in the version", "9.0\n.0.0", "2026-01-01", ""},
        Row{"an override in the hash", "9.0.0.0", "2026-01-01",
            "<sha256>exe.\xe2\x80\xaetxt</sha256>\n<size>1</size>\n"},
        Row{"a separator and bytes not UTF-8 in the size", "9.0.0.0", "2026-01-01",
            "<sha256>" + std::string(64, 'a') + "</sha256>\n<size>1\xe2\x80\xa8\xff</size>\n"}),
    [](const auto& info) {
        std::string word;
        for (const char c : std::string(info.param.name))
            word += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return word;
    });

} // namespace
