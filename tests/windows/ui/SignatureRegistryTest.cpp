/*
 * Checks how SignatureRegistry keeps the newest time seen for each address, as values under a key
 * that every test removes. Times go in through accept and are read back through newest, while
 * RecordValueName gives the value name behind an address. One test swaps the wait for the lock, to
 * see which results let a write through.
 */
#include "windows/ui/SignatureRegistry.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

constexpr std::int64_t kTime = 1'800'000'000;

class SignatureRegistryTest : public testing::Test {
protected:
    const std::wstring key =
        L"Software\\UpdateCheckerTests\\records-" + std::to_wstring(GetCurrentProcessId());
    SignatureRegistry registry{key};

    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }
};

TEST_F(SignatureRegistryTest, KeepsOnlyANewerTimeOfEachAddress) {
    EXPECT_EQ(registry.newest("http://example.com/update.txt"), std::nullopt);
    registry.accept("http://example.com/update.txt", kTime);
    EXPECT_EQ(registry.newest("http://example.com/update.txt"), kTime);
    EXPECT_EQ(registry.newest("http://example.com/other.txt"), std::nullopt);

    // An older time, as a copy of the program that read earlier would give.
    registry.accept("http://example.com/update.txt", kTime - 1);
    EXPECT_EQ(registry.newest("http://example.com/update.txt"), kTime);
    registry.accept("http://example.com/update.txt", kTime + 1);
    EXPECT_EQ(registry.newest("http://example.com/update.txt"), kTime + 1);
}

// Windows compares value names without case; the addresses' records stay apart.
TEST_F(SignatureRegistryTest, KeepsAddressesThatDifferOnlyInCaseApart) {
    // Neighbours differ only in case, the last two by the UTF-8 letters Ü and ü. The caret marks a
    // capital in a value name, so the first address becomes ^Update.txt; if the fourth kept its
    // own caret unmarked, Windows would take both for one value. The split literals stop the b of
    // "ber" from being read as part of the hex escape.
    const char* const records[] = {"http://h/Update.txt",
                                   "http://h/update.txt",
                                   "http://h/%5EUpdate.txt",
                                   "http://h/^update.txt",
                                   "http://\xC3\x9C"
                                   "ber/u",
                                   "http://\xC3\xBC"
                                   "ber/u"};
    // Every address gets a later time than the one before, and all are written before any is read.
    // Two that shared a value would leave the later time there, and the earlier address would
    // fail.
    std::int64_t time = kTime;
    for (const char* record : records)
        registry.accept(record, ++time);
    time = kTime;
    for (const char* record : records)
        EXPECT_EQ(registry.newest(record), ++time) << record;
    EXPECT_EQ(RecordValueName("http://h/%5EUpdate.txt"), L"http://h/%5^E^Update.txt");
}

TEST_F(SignatureRegistryTest, AValueThatIsNoTimeIsNoRecordAndIsReplaced) {
    // Planted under the very name that the registry looks up, so the lookup finds a value and has
    // to turn it down by its type.
    const wchar_t text[] = L"not a time";
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(),
                    RecordValueName("http://example.com/update.txt").c_str(), REG_SZ, text,
                    sizeof text);
    EXPECT_EQ(registry.newest("http://example.com/update.txt"), std::nullopt);
    registry.accept("http://example.com/update.txt", kTime);
    EXPECT_EQ(registry.newest("http://example.com/update.txt"), kTime);
}

// Only a wait that took the lock, or took it from a copy that ended holding
// it, lets a record be written.
TEST_F(SignatureRegistryTest, WritesOnlyUnderTheLock) {
    // The casts give all four results the one type that a braced list in a range-for needs.
    for (const DWORD result :
         {DWORD{WAIT_TIMEOUT}, WAIT_FAILED, DWORD{WAIT_ABANDONED}, DWORD{WAIT_OBJECT_0}}) {
        // For the two results that mean ownership the lock is really taken, so that the thread's
        // hold on it matches what the wait reports.
        SignatureRegistry waiting(key, [result](HANDLE lock, DWORD) {
            if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
                WaitForSingleObject(lock, INFINITE);
            return result;
        });
        const std::string record = "http://h/" + std::to_string(result);
        waiting.accept(record, kTime);
        const bool held = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
        EXPECT_EQ(registry.newest(record), held ? std::optional(kTime) : std::nullopt) << result;
    }
}

} // namespace
