// The window as a host shows it, with uc_show_window from updatechecker.dll,
// which it loads: the template and the icon come from the DLL's resources, as
// this test program has none.
#include "resource.h"
#include "updatechecker.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>
#include <windows.h>

namespace {

using ShowWindowFunction = int(UC_CALL*)(const uc_config*, void*);

ShowWindowFunction showWindow() {
    static const HMODULE library = LoadLibraryW(UPDATECHECKER_DLL);
    return library ? reinterpret_cast<ShowWindowFunction>(
                         reinterpret_cast<void*>(GetProcAddress(library, "uc_show_window")))
                   : nullptr;
}

uc_config acmeWidget() {
    uc_config config{};
    config.size = sizeof config;
    config.program_name = "Acme Widget";
    config.section = "AcmeWidget";
    config.version = "3.2.0.0";
    config.info_url = "https://acme.example/releases.txt";
    return config;
}

std::wstring textOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

// What the window showed, read from its loop, before the test's action.
struct Shown {
    std::wstring title;
    std::wstring version;
    std::wstring address;
    bool automaticChecksBox = true;
    HWND owner = nullptr;
    bool ownerEnabled = true;
    bool icon = false;
};

std::optional<Shown> shown;
// What ends the window once it is read.
void (*endWindow)(HWND window) = nullptr;

// Reads the window of the running thread, and ends it, once it shows.
void CALLBACK readWindow(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND window = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND candidate, LPARAM found) {
            if (!GetDlgItem(candidate, IDC_LABELEDEDIT4) || !IsWindowVisible(candidate))
                return TRUE;
            *reinterpret_cast<HWND*>(found) = candidate;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&window));
    if (!window)
        return;
    KillTimer(nullptr, timer);
    Shown read;
    read.title = textOf(window);
    read.version = textOf(GetDlgItem(window, IDC_LABELEDEDIT4));
    read.address = textOf(GetDlgItem(window, IDC_LABELEDEDIT5));
    read.automaticChecksBox = IsWindowVisible(GetDlgItem(window, IDC_CHECKBOX1));
    read.owner = GetWindow(window, GW_OWNER);
    read.ownerEnabled = read.owner && IsWindowEnabled(read.owner);
    read.icon = SendMessageW(window, WM_GETICON, ICON_SMALL, 0) != 0;
    shown = read;
    endWindow(window);
}

class WindowLibrary : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(showWindow(), nullptr);
        // No resource of the test program's could give the window.
        ASSERT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_FORM1), RT_DIALOG), nullptr);
        owner_ = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
        shown.reset();
        SetTimer(nullptr, 0, 20, &readWindow);
    }
    void TearDown() override { DestroyWindow(owner_); }

    HWND owner_ = nullptr;
};

TEST_F(WindowLibrary, ShowsTheHostsProgramModalToItsOwner) {
    endWindow = [](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); };
    const uc_config config = acmeWidget();
    EXPECT_EQ(showWindow()(&config, owner_), UC_OK);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, L"Acme Widget");
    EXPECT_EQ(shown->version, L"3.2.0.0");
    EXPECT_EQ(shown->address, L"https://acme.example/releases.txt");
    EXPECT_FALSE(shown->automaticChecksBox);
    EXPECT_EQ(shown->owner, owner_);
    EXPECT_FALSE(shown->ownerEnabled);
    EXPECT_TRUE(shown->icon);
    // The host's window takes input again, and its loop was not told to end.
    EXPECT_TRUE(IsWindowEnabled(owner_));
    MSG quit;
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// The host's loop is told to end while the window shows: the window closes,
// and the end reaches the host's loop.
TEST_F(WindowLibrary, TheEndOfTheHostsLoopClosesItAndGoesOn) {
    endWindow = [](HWND) { PostQuitMessage(7); };
    const uc_config config = acmeWidget();
    EXPECT_EQ(showWindow()(&config, owner_), UC_OK);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 7u);
}

TEST_F(WindowLibrary, ShowsNothingForABadConfig) {
    endWindow = [](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); };
    uc_config badVersion = acmeWidget();
    badVersion.version = "3.2";
    uc_config badAddress = acmeWidget();
    badAddress.info_url = "file:///C:/releases.txt";
    uc_config badKey = acmeWidget();
    badKey.public_keys = "RWQnotakey";
    uc_config badName = acmeWidget();
    badName.program_name = "Acme\\Widget";
    uc_config tooSmall = acmeWidget();
    tooSmall.size = sizeof(size_t);
    for (const uc_config* config : std::initializer_list<const uc_config*>{
             &badVersion, &badAddress, &badKey, &badName, &tooSmall, nullptr})
        EXPECT_EQ(showWindow()(config, owner_), UC_BAD_ARGUMENT);
    const uc_config good = acmeWidget();
    EXPECT_EQ(showWindow()(&good, reinterpret_cast<void*>(1)), UC_BAD_ARGUMENT);
    // Nothing ran the thread's messages: no window was there to read.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

} // namespace
