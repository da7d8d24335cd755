#include "tests/library/Host.h"

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// What a host may get wrong: every function given NULL, text that is not
// UTF-8, a struct's size that is 0 or too small, and a handle the library did
// not make or has destroyed. Each returns UC_BAD_ARGUMENT or does nothing.
namespace {

// Text that is not UTF-8: a byte that never is, a sequence cut short, an
// overlong form, a surrogate, and a code point beyond U+10FFFF.
const char* const kNotUtf8[] = {"\xFF", "abc\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"};

HostConfig validConfig() {
    HostConfig host;
    host.infoUrl = "http://127.0.0.1:9/update.txt";
    return host;
}

// An updater that is made, for the tests of the functions that take one.
class WithUpdater : public testing::Test {
protected:
    void SetUp() override {
        created_ = Create(host_.Config());
        ASSERT_EQ(created_.status, UC_OK);
    }
    uc_updater* Updater() const { return created_.updater.get(); }

private:
    const HostConfig host_ = validConfig();
    Created created_;
};

// A release as a host fills it: the library did not give it.
uc_release hostsRelease(const char* url) {
    uc_release release{};
    release.size = sizeof release;
    release.version = "9.0.0.0";
    release.date = "2026-01-01";
    release.url = url;
    release.notes = "";
    release.sha256 = "0000000000000000000000000000000000000000000000000000000000000000";
    release.file_size = 10;
    release.log = "";
    return release;
}

TEST(Create, RefusesNullPointers) {
    const HostConfig host = validConfig();
    const uc_config config = host.Config();
    EXPECT_EQ(uc_create(&config, nullptr), UC_BAD_ARGUMENT);
    uc_updater* updater = reinterpret_cast<uc_updater*>(&updater);
    EXPECT_EQ(uc_create(nullptr, &updater), UC_BAD_ARGUMENT);
    EXPECT_EQ(updater, nullptr);
}

// Each text of the configuration, NULL or not UTF-8; the keys may be NULL.
class ConfigText : public testing::TestWithParam<const char * uc_config::*> {};

TEST_P(ConfigText, NullOrNotUtf8IsABadArgument) {
    const HostConfig host = validConfig();
    uc_config config = host.Config();
    const auto field = GetParam();
    if (field != &uc_config::public_keys) {
        config.*field = nullptr;
        EXPECT_EQ(Create(config).status, UC_BAD_ARGUMENT);
    }
    for (const char* text : kNotUtf8) {
        config.*field = text;
        Created created = Create(config);
        EXPECT_EQ(created.status, UC_BAD_ARGUMENT) << testing::PrintToString(text);
        EXPECT_EQ(created.updater, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, ConfigText,
                         testing::Values(&uc_config::program_name, &uc_config::section,
                                         &uc_config::version, &uc_config::info_url,
                                         &uc_config::public_keys));

TEST(Create, TakesNoKeysForNullOrEmpty) {
    const HostConfig host = validConfig();
    uc_config config = host.Config();
    config.public_keys = nullptr;
    EXPECT_EQ(Create(config).status, UC_OK);
    config.public_keys = "";
    EXPECT_EQ(Create(config).status, UC_OK);
}

TEST(Create, RefusesASizeSmallerThanTheFirstVersionsStruct) {
    const HostConfig host = validConfig();
    uc_config config = host.Config();
    const std::size_t keysEnd = offsetof(uc_config, public_keys) + sizeof config.public_keys;
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, offsetof(uc_config, public_keys), keysEnd - 1}) {
        config.size = size;
        EXPECT_EQ(Create(config).status, UC_BAD_ARGUMENT) << size;
    }
}

// A later host's struct is larger: the library reads the fields it knows.
TEST(Create, ReadsTheFieldsItKnowsOfALargerStruct) {
    const HostConfig host = validConfig();
    struct {
        uc_config known;
        const char* later;
    } larger{host.Config(), "\xFF"};
    larger.known.size = sizeof larger;
    EXPECT_EQ(Create(larger.known).status, UC_OK);
}

// The values the header names as bad arguments.
TEST(Create, RefusesValuesThatAreNotWhatTheyName) {
    const auto refused = [](auto change) {
        HostConfig host = validConfig();
        change(host);
        return Create(host.Config()).status == UC_BAD_ARGUMENT;
    };
    for (const std::string& name : std::vector<std::string>{"", std::string(65, 'a'), "a/b", "a\\b",
                                                            ".", "..", "a\nb", "a\x7F", " a", "a "})
        EXPECT_TRUE(refused([&](HostConfig& host) { host.programName = name; }))
            << testing::PrintToString(name);
    EXPECT_FALSE(refused([](HostConfig& host) { host.programName = std::string(64, 'a'); }));
    EXPECT_FALSE(refused([](HostConfig& host) { host.programName = "Acme Widget \xC3\xA9"; }));
    for (const char* version : {"", "3.2.0", "3.2.0.0.0", "a.b.c.d", "65536.0.0.0", "-1.0.0.0"})
        EXPECT_TRUE(refused([&](HostConfig& host) { host.version = version; })) << version;
    for (const char* url : {"", "ftp://127.0.0.1/update.txt", "file:///etc/passwd", "http://",
                            "http://localhost:8o/update.txt"})
        EXPECT_TRUE(refused([&](HostConfig& host) { host.infoUrl = url; })) << url;
    for (const char* keys : {"not a key", "RWQ", "untrusted comment: minisign public key"})
        EXPECT_TRUE(refused([&](HostConfig& host) { host.publicKeys = keys; })) << keys;
    EXPECT_TRUE(refused([](HostConfig& host) { host.signatureMaxAgeDays = 36501; }));
    EXPECT_FALSE(refused([](HostConfig& host) { host.signatureMaxAgeDays = 36500; }));
    for (unsigned HostConfig::*limit : {&HostConfig::connectTimeoutMs, &HostConfig::stallTimeoutMs,
                                        &HostConfig::checkTimeoutMs}) {
        EXPECT_TRUE(refused([&](HostConfig& host) { host.*limit = 3600001; }));
        EXPECT_FALSE(refused([&](HostConfig& host) { host.*limit = 3600000; }));
    }
}

TEST(NullHandle, EveryFunctionRefusesOrDoesNothing) {
    uc_destroy(nullptr);
    uc_release_free(nullptr);
    uc_string_free(nullptr);
    uc_cancel(nullptr);
    uc_release* release = reinterpret_cast<uc_release*>(&release);
    EXPECT_EQ(uc_check_sync(nullptr, &release), UC_BAD_ARGUMENT);
    EXPECT_EQ(release, nullptr);
    const uc_release given = hostsRelease("http://127.0.0.1:9/setup.exe");
    char* kept = reinterpret_cast<char*>(&kept);
    EXPECT_EQ(uc_download_sync(nullptr, &given, "/tmp", &kept), UC_BAD_ARGUMENT);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(uc_set_log_callback(nullptr, nullptr, nullptr), UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_check_address_sync(nullptr, "http://127.0.0.1:9/", &release), UC_BAD_ARGUMENT);
    EXPECT_EQ(release, nullptr);
    EXPECT_EQ(uc_check_address_async(
                  nullptr, "http://127.0.0.1:9/", [](void*, int, uc_release*) {}, nullptr),
              UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_check_async(
                  nullptr, [](void*, int, uc_release*) {}, nullptr),
              UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_download_async(
                  nullptr, &given, "/tmp", nullptr, [](void*, int, char*) {}, nullptr),
              UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_skip_version(nullptr, "1.0.0.0"), UC_BAD_ARGUMENT);
    char* skipped = nullptr;
    EXPECT_EQ(uc_skipped_version(nullptr, &skipped), UC_BAD_ARGUMENT);
    EXPECT_EQ(skipped, nullptr);
    EXPECT_EQ(uc_automatic_checks(nullptr), UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_set_automatic_checks(nullptr, 1, nullptr, nullptr), UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_background_check(nullptr, 24), UC_BAD_ARGUMENT);
}

TEST(Texts, EveryStatusHasWordsAndTheLibraryAVersion) {
    for (const int status : {0, 1, 2, 3, 4, 5, 6, 100, -1, 7, 99, 101, 1 << 30}) {
        ASSERT_NE(uc_status_text(status), nullptr) << status;
        EXPECT_NE(std::string(uc_status_text(status)), "") << status;
    }
    EXPECT_NE(std::string(uc_status_text(UC_NEWER_VERSION)),
              std::string(uc_status_text(UC_NO_NEWER_VERSION)));
    ASSERT_NE(uc_library_version(), nullptr);
    int parts[4];
    char end = 0;
    EXPECT_EQ(std::sscanf(uc_library_version(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2],
                          &parts[3], &end),
              4)
        << uc_library_version();
}

TEST_F(WithUpdater, NullOutParametersAndReleasesAreRefused) {
    EXPECT_EQ(uc_check_sync(Updater(), nullptr), UC_BAD_ARGUMENT);
    const uc_release given = hostsRelease("http://127.0.0.1:9/setup.exe");
    char* kept = reinterpret_cast<char*>(&kept);
    EXPECT_EQ(uc_download_sync(Updater(), nullptr, "/tmp", &kept), UC_BAD_ARGUMENT);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(uc_download_sync(Updater(), &given, "/tmp", nullptr), UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_check_async(Updater(), nullptr, nullptr), UC_BAD_ARGUMENT);
    uc_release* release = reinterpret_cast<uc_release*>(&release);
    EXPECT_EQ(uc_check_address_sync(Updater(), nullptr, &release), UC_BAD_ARGUMENT);
    EXPECT_EQ(release, nullptr);
    EXPECT_EQ(uc_check_address_sync(Updater(), "http://127.0.0.1:9/", nullptr), UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_check_address_async(
                  Updater(), nullptr, [](void*, int, uc_release*) {}, nullptr),
              UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_check_address_async(Updater(), "http://127.0.0.1:9/", nullptr, nullptr),
              UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_download_async(
                  Updater(), nullptr, "/tmp", nullptr, [](void*, int, char*) {}, nullptr),
              UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_download_async(Updater(), &given, "/tmp", nullptr, nullptr, nullptr),
              UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_skip_version(Updater(), nullptr), UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_skipped_version(Updater(), nullptr), UC_BAD_ARGUMENT);
}

// A release the host filled, wrong in its size or its texts.
TEST_F(WithUpdater, ABadReleaseIsRefusedAndNothingIsDownloaded) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bad-release-" + std::to_string(getpid()));
    std::filesystem::create_directory(folder);
    const auto refused = [&](const uc_release& release, const char* into) {
        char* kept = nullptr;
        const int status = uc_download_sync(Updater(), &release, into, &kept);
        uc_string_free(kept);
        return status == UC_BAD_ARGUMENT && kept == nullptr;
    };
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, offsetof(uc_release, file_size)}) {
        uc_release release = hostsRelease("http://127.0.0.1:9/setup.exe");
        release.size = size;
        EXPECT_TRUE(refused(release, folder.c_str())) << size;
    }
    for (const char* text : kNotUtf8) {
        for (const auto field : {&uc_release::url, &uc_release::sha256}) {
            uc_release release = hostsRelease("http://127.0.0.1:9/setup.exe");
            release.*field = text;
            EXPECT_TRUE(refused(release, folder.c_str())) << testing::PrintToString(text);
        }
    }
    uc_release noUrl = hostsRelease(nullptr);
    EXPECT_TRUE(refused(noUrl, folder.c_str()));
    // NULL is the user's downloads folder; "" is none.
    EXPECT_TRUE(refused(hostsRelease("http://127.0.0.1:9/setup.exe"), ""));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove(folder);
}

// A typed address is what the user typed: one that is not a web address, or
// not UTF-8, is a check that failed and says why, as the window's field is.
TEST_F(WithUpdater, ATypedAddressThatIsNoAddressIsACheckThatFailed) {
    std::vector<std::string> typed(std::begin(kNotUtf8), std::end(kNotUtf8));
    typed.push_back("ftp://127.0.0.1/update.txt");
    typed.push_back("");
    for (const std::string& text : typed) {
        uc_release* found = nullptr;
        EXPECT_EQ(uc_check_address_sync(Updater(), text.c_str(), &found), UC_FAILED)
            << testing::PrintToString(text);
        const ReleaseHandle release(found);
        ASSERT_NE(release, nullptr);
        EXPECT_STRNE(release->failure, "");
        EXPECT_STREQ(release->version, "");
    }
}

TEST_F(WithUpdater, SkippedVersionsAreVersionsInUtf8) {
    for (const char* text : kNotUtf8)
        EXPECT_EQ(uc_skip_version(Updater(), text), UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_skip_version(Updater(), "not a version"), UC_BAD_ARGUMENT);
    EXPECT_EQ(uc_skip_version(Updater(), "2.0.0.0"), UC_OK);
    char* skipped = nullptr;
    ASSERT_EQ(uc_skipped_version(Updater(), &skipped), UC_OK);
    EXPECT_EQ(std::string(skipped), "2.0.0.0");
    uc_string_free(skipped);
    EXPECT_EQ(uc_skip_version(Updater(), ""), UC_OK);
    ASSERT_EQ(uc_skipped_version(Updater(), &skipped), UC_OK);
    EXPECT_EQ(std::string(skipped), "");
    uc_string_free(skipped);
}

TEST_F(WithUpdater, AutomaticChecksRefuseWhatCannotBeRegistered) {
    for (const char* text : kNotUtf8) {
        EXPECT_EQ(uc_set_automatic_checks(Updater(), 1, text, nullptr), UC_BAD_ARGUMENT);
        EXPECT_EQ(uc_set_automatic_checks(Updater(), 1, "/usr/bin/true", text), UC_BAD_ARGUMENT);
    }
    for (const unsigned interval : {0u, 876001u, ~0u})
        EXPECT_EQ(uc_background_check(Updater(), interval), UC_BAD_ARGUMENT) << interval;
    EXPECT_EQ(uc_automatic_checks(Updater()), 0);
}

// A pointer the library never made, and one it has destroyed, are not handles.
TEST(Handles, ThoseNotMadeOrDestroyedAreRefused) {
    const HostConfig host = validConfig();
    Created created = Create(host.Config());
    ASSERT_EQ(created.status, UC_OK);
    uc_updater* destroyed = created.updater.release();
    uc_destroy(destroyed);
    int stranger = 0;
    for (uc_updater* handle : {destroyed, reinterpret_cast<uc_updater*>(&stranger)}) {
        uc_release* release = nullptr;
        EXPECT_EQ(uc_check_sync(handle, &release), UC_BAD_ARGUMENT);
        EXPECT_EQ(release, nullptr);
        EXPECT_EQ(uc_check_async(
                      handle, [](void*, int, uc_release*) {}, nullptr),
                  UC_BAD_ARGUMENT);
        EXPECT_EQ(uc_skip_version(handle, "1.0.0.0"), UC_BAD_ARGUMENT);
        EXPECT_EQ(uc_automatic_checks(handle), UC_BAD_ARGUMENT);
        uc_cancel(handle);
        uc_destroy(handle);
    }
    EXPECT_EQ(stranger, 0);
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const HostEnvironment environment;
    return RUN_ALL_TESTS();
}
