#include "tests/windows/ui/TestWindow.h"
//
#include "NotificationArea.h"
#include "windows/notify/NotificationIcon.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;

const TNotification kNotification{"Update Checker",
                                  "Version 2.1.0.15 is available\nReleased 15/03/2026"};

// The user's answers, in the order they came.
enum class TChoice { Show, Skip, Close };
class Answers : public TNotifier::TListener {
public:
    std::vector<TChoice> chosen;

private:
    void ShowChosen() override { chosen.push_back(TChoice::Show); }
    void SkipChosen() override { chosen.push_back(TChoice::Skip); }
    void NotificationClosed() override { chosen.push_back(TChoice::Close); }
};

// What the icon asked of the shell.
struct ShellCall {
    DWORD message;
    NOTIFYICONDATAW data;
};

class NotificationIconTest : public testing::Test {
protected:
    std::vector<ShellCall> calls;
    Answers answers;
    std::vector<TChoice>& chosen = answers.chosen;
    std::optional<NotificationIcon> icon{std::in_place,
                                         [this](DWORD message, NOTIFYICONDATAW& data) {
                                             calls.push_back({message, data});
                                             return TRUE;
                                         }};

    // The message the shell sends the icon's window for `event`, as version 4
    // of the icon's messages has it: where it happened, and the icon's id.
    void shellSends(UINT event, POINT at = {100, 200}) {
        const NOTIFYICONDATAW& added = calls.front().data;
        SendMessageW(icon->Window(), added.uCallbackMessage, MAKEWPARAM(at.x, at.y),
                     MAKELPARAM(event, added.uID));
    }
};

TEST_F(NotificationIconTest, AddsTheIconAndItsBalloonAndRemovesTheIconAtItsEnd) {
    ASSERT_TRUE(icon->Show(kNotification, answers));
    ASSERT_EQ(calls.size(), 3u);
    const auto& [add, added] = calls[0];
    EXPECT_EQ(add, DWORD{NIM_ADD});
    EXPECT_EQ(added.hWnd, icon->Window());
    EXPECT_EQ(added.uFlags & (NIF_ICON | NIF_MESSAGE | NIF_TIP | NIF_INFO),
              UINT{NIF_ICON | NIF_MESSAGE | NIF_TIP});
    EXPECT_NE(added.hIcon, nullptr);
    EXPECT_EQ(std::wstring(added.szTip), L"Update Checker");
    EXPECT_EQ(calls[1].message, DWORD{NIM_SETVERSION});
    EXPECT_EQ(calls[1].data.uVersion, UINT{NOTIFYICON_VERSION_4});
    const auto& [modify, balloon] = calls[2];
    EXPECT_EQ(modify, DWORD{NIM_MODIFY});
    EXPECT_EQ(balloon.uID, added.uID);
    EXPECT_EQ(balloon.uFlags, UINT{NIF_INFO});
    EXPECT_EQ(std::wstring(balloon.szInfoTitle), L"Update Checker");
    EXPECT_EQ(std::wstring(balloon.szInfo), L"Version 2.1.0.15 is available\nReleased 15/03/2026");
    EXPECT_EQ(balloon.dwInfoFlags & NIIF_ICON_MASK, DWORD{NIIF_USER});
    EXPECT_NE(balloon.hBalloonIcon, nullptr);

    icon.reset();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].message, DWORD{NIM_DELETE});
    EXPECT_EQ(calls[3].data.hWnd, added.hWnd);
    EXPECT_EQ(calls[3].data.uID, added.uID);
}

// Text longer than the shell's fields keeps what fits, and never half of a
// character that UTF-16 writes in two units.
TEST_F(NotificationIconTest, CutsTextToTheShellsFieldsAtACharacter) {
    const std::string title = std::string(62, 'T') + "\xF0\x9F\x94\x94"; // U+1F514 at 62 and 63
    const std::string text(400, 'x');
    ASSERT_TRUE(icon->Show({title, text}, answers));
    const NOTIFYICONDATAW& balloon = calls.back().data;
    EXPECT_EQ(std::wstring(balloon.szInfoTitle), std::wstring(62, L'T'));
    EXPECT_EQ(std::wstring(balloon.szInfo), std::wstring(255, L'x'));
}

// A click on the balloon, a click on the icon and Enter on it ask for the
// window; the balloon's going away and the pointer passing ask for nothing.
TEST_F(NotificationIconTest, TheBalloonOrTheIconClickedAsksForTheWindow) {
    ASSERT_TRUE(icon->Show(kNotification, answers));
    const struct {
        UINT event;
        bool shows;
    } rows[] = {{NIN_BALLOONUSERCLICK, true}, {NIN_SELECT, true},       {NIN_KEYSELECT, true},
                {NIN_BALLOONTIMEOUT, false},  {NIN_BALLOONHIDE, false}, {WM_MOUSEMOVE, false},
                {NIN_POPUPOPEN, false}};
    for (const auto& row : rows) {
        chosen.clear();
        shellSends(row.event);
        EXPECT_EQ(chosen, row.shows ? std::vector{TChoice::Show} : std::vector<TChoice>{})
            << row.event;
    }
}

// Explorer started again: the icon comes back, without its balloon.
TEST_F(NotificationIconTest, ComesBackWhenTheTaskbarIsMadeAgain) {
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    SendMessageW(icon->Window(), taskbarCreated, 0, 0);
    EXPECT_TRUE(calls.empty());
    icon->Show(kNotification, answers);
    calls.clear();
    SendMessageW(icon->Window(), taskbarCreated, 0, 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, DWORD{NIM_ADD});
    EXPECT_FALSE(calls[0].data.uFlags & NIF_INFO);
    EXPECT_EQ(calls[1].message, DWORD{NIM_SETVERSION});
    icon->Withdraw();
    calls.clear();
    SendMessageW(icon->Window(), taskbarCreated, 0, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationIconTest, TheIconsMenuOffersShowSkipAndClose) {
    ASSERT_TRUE(icon->Show(kNotification, answers));
    // "Close" takes the icon away at once; the others leave that to the
    // program.
    const struct {
        std::optional<int> downs;
        std::vector<TChoice> chosen;
        bool removed;
    } rows[] = {{1, {TChoice::Show}, false},
                {2, {TChoice::Skip}, false},
                {{}, {}, false},
                {3, {TChoice::Close}, true}};
    for (const auto& row : rows) {
        chosen.clear();
        std::vector<std::string> items;
        Later(50ms, [&] { items = PickFromMenu(row.downs); });
        shellSends(WM_CONTEXTMENU);
        EXPECT_EQ(items, (std::vector<std::string>{"Show", "Skip This Version", "", "Close"}));
        EXPECT_EQ(chosen, row.chosen) << row.downs.value_or(0);
        EXPECT_EQ(calls.back().message == NIM_DELETE, row.removed) << row.downs.value_or(0);
    }
}

// Wine's shell, as Windows', takes the icon from a hidden window of the
// program's own, and shows its balloon.
TEST(NotificationIconInTheShell, TheShellShowsTheIconsBalloon) {
    NotificationIcon icon;
    Answers answers;
    ASSERT_TRUE(icon.Show({"Update Checker", "Version 2.1.0.15 is available"}, answers));
    EXPECT_EQ(GetAncestor(icon.Window(), GA_PARENT), GetDesktopWindow());
    EXPECT_FALSE(IsWindowVisible(icon.Window()));
    EXPECT_TRUE(ShellShowsBalloon(L"Version 2.1.0.15 is available"));
}

} // namespace
