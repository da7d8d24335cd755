#include "updatechecker.h"
#include "windows/net/WindowWake.h"

#include <gtest/gtest.h>

namespace {

// A host built from the same sources as the DLL (the program itself) has
// made its own thread's message window, of the same class name, before it
// checks with the DLL: the DLL's updater still hears its own messages.
TEST(HostWindowTest, AnUpdaterChecksInAHostWithAMessageWindowOfItsOwn) {
    const WindowWake hostsOwn([] {});
    const uc_config config{.size = sizeof(uc_config),
                           .program_name = "Host Window Test",
                           .section = "update",
                           .version = "1.0.0.0",
                           // Nothing listens on port 1: the check fails at once.
                           .info_url = "http://127.0.0.1:1/update.txt",
                           .public_keys = nullptr};
    uc_updater* updater = nullptr;
    ASSERT_EQ(uc_create(&config, &updater), UC_OK);
    uc_release* release = nullptr;
    EXPECT_EQ(uc_check_sync(updater, &release), UC_FAILED);
    ASSERT_NE(release, nullptr);
    EXPECT_NE(std::string(release->failure), "");
    uc_release_free(release);
    uc_destroy(updater);
}

} // namespace
