/*
 * Writes settings through SettingsRegistry and reads them back through the same object, a second
 * one and the bare registry functions, so both the answers and the stored form are checked. It
 * also plants values of the wrong type or form, which must read as unset until a setter replaces
 * them, and makes a key unwritable to see the error. Each test works under a key named after the
 * process, which TearDown deletes.
 */
#include "windows/session/SettingsRegistry.h"

#include "windows/Text.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TFileVersion version(const char* text) {
    TFileVersion parsed;
    StrToVersion(text, parsed);
    return parsed;
}

class SettingsRegistryTest : public testing::Test {
protected:
    const std::wstring key =
        L"Software\\UpdateCheckerTests\\settings-" + std::to_wstring(GetCurrentProcessId());
    // Declared after `key`, since members are initialized in that order and this one is built from
    // it.
    SettingsRegistry settings{key};

    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }

    DWORD typeOf(const wchar_t* name) const {
        // Stays REG_NONE when the value is missing, so a missing value matches none of the
        // expected types.
        DWORD type = REG_NONE;
        RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type,
                     nullptr, nullptr);
        return type;
    }
};

TEST_F(SettingsRegistryTest, KeepsEachSettingAsAValueOfItsType) {
    EXPECT_FALSE(settings.AutomaticChecks());
    EXPECT_EQ(settings.LastBackgroundCheck(), std::nullopt);
    EXPECT_EQ(settings.SkippedVersion(), std::nullopt);

    settings.SetAutomaticChecks(true);
    // Above 2,147,483,647, so a time cut to a signed 32-bit number on the way would not come back
    // equal.
    settings.SetLastBackgroundCheck(4'102'444'800);
    settings.SetSkippedVersion(version("2.1.0.15"));
    const SettingsRegistry again(key);
    EXPECT_TRUE(again.AutomaticChecks());
    EXPECT_EQ(again.LastBackgroundCheck(), 4'102'444'800);
    EXPECT_EQ(again.SkippedVersion(), version("2.1.0.15"));
    wchar_t text[32] = {};
    DWORD size = sizeof text;
    RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"SkippedVersion", RRF_RT_REG_SZ, nullptr, text,
                 &size);
    EXPECT_EQ(std::wstring(text), L"2.1.0.15");
    EXPECT_EQ(typeOf(L"AutomaticChecks"), DWORD{REG_DWORD});
    EXPECT_EQ(typeOf(L"LastBackgroundCheck"), DWORD{REG_QWORD});
    EXPECT_EQ(typeOf(L"SkippedVersion"), DWORD{REG_SZ});

    settings.SetAutomaticChecks(false);
    EXPECT_FALSE(settings.AutomaticChecks());
    // An unset value also reads as false; the type shows that turning the setting off stores a
    // value.
    EXPECT_EQ(typeOf(L"AutomaticChecks"), DWORD{REG_DWORD});
}

// A value someone else wrote with another type or form reads as never set,
// and writing the setting replaces it.
TEST_F(SettingsRegistryTest, AValueOfAnotherTypeOrFormIsNoSetting) {
    // The size is in bytes and counts the closing NUL: the nine characters of the last row below,
    // with a NUL among them, are written whole as 20 bytes.
    const auto text = [this](const wchar_t* name, const std::wstring& value) {
        RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    };
    const DWORD one = 1;
    // With its NUL this text fills four bytes, as a DWORD does, and they are not zero: only its
    // type tells it from a setting that is on.
    text(L"AutomaticChecks", L"1");
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"LastBackgroundCheck", REG_DWORD, &one,
                    sizeof one);
    EXPECT_FALSE(settings.AutomaticChecks());
    EXPECT_EQ(settings.LastBackgroundCheck(), std::nullopt);
    // Read as the update file's versions are, the signed and hexadecimal ones
    // were releases far ahead, 65536 was 0, and the NUL ended the text early.
    for (const std::wstring& skipped : std::vector<std::wstring>{
             L"", L"2.1.0", L"2.1.0.15.1", L"two", std::wstring(80, L'9'), L"-1.1.0.0",
             L"65536.0.0.0", L"0x1.1.0.0", L" 1.1.0.0", std::wstring(L"1.0.0.1\0x", 9)}) {
        text(L"SkippedVersion", skipped);
        EXPECT_EQ(settings.SkippedVersion(), std::nullopt) << Narrow(skipped);
    }
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"SkippedVersion", REG_DWORD, &one, sizeof one);
    EXPECT_EQ(settings.SkippedVersion(), std::nullopt);

    // All three names still hold values of the wrong type here, so each setter has to replace the
    // type along with the data.
    settings.SetAutomaticChecks(true);
    settings.SetLastBackgroundCheck(1);
    settings.SetSkippedVersion(version("1.0.0.1"));
    EXPECT_TRUE(settings.AutomaticChecks());
    EXPECT_EQ(settings.LastBackgroundCheck(), 1);
    EXPECT_EQ(settings.SkippedVersion(), version("1.0.0.1"));
}

// Windows refuses a lasting key under one that ends with the session.
TEST_F(SettingsRegistryTest, ASettingThatCannotBeKeptIsReportedWithWhy) {
    HKEY volatileKey = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_WRITE, nullptr, &volatileKey, nullptr),
              ERROR_SUCCESS);
    // Closing the handle does not remove a volatile key, so it still stands as the parent in the
    // next step.
    RegCloseKey(volatileKey);
    // Made outside the try block: the error expected is the setter's, not the constructor's.
    SettingsRegistry under(key + L"\\Settings");
    try {
        under.SetAutomaticChecks(true);
        FAIL() << "kept under a volatile key";
    } catch (const ESettingsError& error) {
        // Position 0 means the message begins with this text; the reason after the colon is left
        // uncompared.
        EXPECT_EQ(std::string(error.what())
                      .find("The setting AutomaticChecks cannot be kept in HKEY_CURRENT_USER\\" +
                            Narrow(key) + "\\Settings: "),
                  0u)
            << error.what();
    }
}

} // namespace
