#include "updatechecker.h"
#include "version/FileVersion.h"
#include "windows/Text.h"
#include "windows/net/WindowWake.h"

#include <gtest/gtest.h>

namespace {

// A host built from the same sources as the DLL (the program itself) has
// made its own thread's message window, of the same class name, before it
// checks with the DLL: the DLL's updater still hears its own messages.
TEST(UpdaterDllTest, ChecksInAHostWithAMessageWindowOfItsOwn) {
    const WindowWake hostsOwn([] {});
    uc_config config{};
    config.size = sizeof config;
    config.program_name = "Host Window Test";
    config.section = "update";
    config.version = "1.0.0.0";
    // Nothing listens on port 1: the check fails at once.
    config.info_url = "http://127.0.0.1:1/update.txt";
    uc_updater* updater = nullptr;
    ASSERT_EQ(uc_create(&config, &updater), UC_OK);
    uc_release* release = nullptr;
    EXPECT_EQ(uc_check_sync(updater, &release), UC_FAILED);
    ASSERT_NE(release, nullptr);
    EXPECT_NE(std::string(release->failure), "");
    uc_release_free(release);
    uc_destroy(updater);
}

// What Explorer's properties and an installer read of the DLL is what the
// library says of itself.
TEST(UpdaterDllTest, ItsVersionResourceIsTheLibrarysVersion) {
    wchar_t path[MAX_PATH];
    ASSERT_NE(GetModuleFileNameW(GetModuleHandleW(L"updatechecker.dll"), path, MAX_PATH), 0u);
    EXPECT_EQ(VersionToStr(GetFileVersion(Narrow(path))), uc_library_version());
}

} // namespace
