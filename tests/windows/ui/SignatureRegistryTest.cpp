#include "windows/ui/SignatureRegistry.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

class SignatureRegistryTest : public testing::Test {
protected:
    const std::wstring key =
        L"Software\\UpdateCheckerTests\\records-" + std::to_wstring(GetCurrentProcessId());
    SignatureRegistry registry{key};

    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }
};

TEST_F(SignatureRegistryTest, KeepsTheNewestTimeOfEachAddressInItsNormalForm) {
    EXPECT_EQ(registry.newest("http://example.com/update.txt"), std::nullopt);
    registry.accept("HTTP://Example.com:80/./update.txt", 1'800'000'000);
    EXPECT_EQ(registry.newest("http://example.com/update.txt"), 1'800'000'000);
    EXPECT_EQ(registry.newest("http://example.com/other.txt"), std::nullopt);

    // An older time, as a copy of the program that read earlier would give.
    registry.accept("http://example.com/update.txt", 1'700'000'000);
    EXPECT_EQ(registry.newest("http://example.com/update.txt"), 1'800'000'000);
    registry.accept("http://example.com/update.txt", 1'900'000'000);
    EXPECT_EQ(registry.newest("http://example.com/update.txt"), 1'900'000'000);
}

TEST_F(SignatureRegistryTest, AValueThatIsNoTimeIsNoRecordAndIsReplaced) {
    const wchar_t text[] = L"not a time";
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"http://example.com/update.txt", REG_SZ, text,
                    sizeof text);
    EXPECT_EQ(registry.newest("http://example.com/update.txt"), std::nullopt);
    registry.accept("http://example.com/update.txt", 1'800'000'000);
    EXPECT_EQ(registry.newest("http://example.com/update.txt"), 1'800'000'000);
}

} // namespace
