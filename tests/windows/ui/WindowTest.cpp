/*
 * Drives a real TForm1 with window messages and key presses, then compares what its controls, its
 * log, the registry and the thread's message queue hold. Each test works on a TestWindow of its
 * own, so no consent, text or log carries over from one to the next. Checks fetch from a
 * ScriptedServer whose address is put into LabeledEdit5 before Button1 is pressed. The press
 * returns only when the check is over, so expectations can follow it directly. For the same
 * reason, whatever must happen during a check or while a message box is open is handed to Later
 * before the press that blocks.
 */
#include "TestWindow.h"
//
#include "check/BuildSettings.h"
#include "tests/check/DownloadAddresses.h"
#include "tests/support/CheckLogLines.h"
#include "windows/ProgramFile.h"
#include "windows/ui/RegionalDates.h"
#include "windows/ui/resource.h"

#include <commctrl.h>
#include <future>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;
using namespace checklines;

const std::string kNewerFile =
    "[update]<ver>9.0.0.0</ver><date>{date}</date><url>http://e/x</url>[/update]";

// The file with a date in the user's format, as a publisher for that region
// writes it.
std::string newerFile() {
    // Works on a copy, since replace changes the string in place. The 6 is the length of "{date}";
    // were the placeholder missing, find would give npos and replace would throw.
    std::string file = kNewerFile;
    return file.replace(file.find("{date}"), 6,
                        DateToStr(EncodeDate(2026, 1, 15), UserDateSettings()));
}

TEST(Window, StartsWithItsOwnVersionDateAndAddress) {
    TestWindow window;
    TForm1& form = window.form();
    form.Show();
    EXPECT_EQ(TextOf(form.Handle),
              std::string(BuildSettings::kTitle) + " - " + BuildSettings::kSiteName);
    EXPECT_EQ(TextOf(form.LabeledEdit4), "1.0.0.0");
    EXPECT_EQ(TextOf(form.LabeledEdit6), DateToStr(form.LocalDate, UserDateSettings()));
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Midnight at the start of today, in local time. With 15 January 2026 as today, the two limits
    // below accept a date after 16 December 2025 and before 16 January 2026.
    const TDateTime today = EncodeDate(now.wYear, now.wMonth, now.wDay);
    // The test program was built today, or at most a few weeks ago.
    EXPECT_LT(form.LocalDate, today + 1);
    EXPECT_GT(form.LocalDate, today - 30);
    EXPECT_EQ(TextOf(form.LabeledEdit5), BuildSettings::kInfoFileUrl);
    // These are the fields that a check fills, and the log; all must be blank until one has run.
    for (HWND empty : {form.LabeledEdit1, form.LabeledEdit2, form.LabeledEdit3, form.Memo1})
        EXPECT_EQ(TextOf(empty), "");
    EXPECT_EQ(TextOf(form.SpeedButton1), "\u2193");
}

// The hint is added once the window shows, from the message loop.
TEST(Window, TheDownloadButtonHasItsHintOnceShown) {
    TestWindow window;
    TForm1& form = window.form();
    form.Show();
    Pump(form);
    HWND tooltip = nullptr;
    // A tooltip is a top-level window, not a child of the form, so it is looked for among the
    // thread's windows. The callback can capture nothing, as it must convert to a plain function
    // pointer, and therefore gets the address of the result through its LPARAM. FALSE ends the
    // search at the first match.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND candidate, LPARAM found) {
            wchar_t name[64] = {};
            GetClassNameW(candidate, name, 64);
            if (std::wstring(name) != TOOLTIPS_CLASSW)
                return TRUE;
            *reinterpret_cast<HWND*>(found) = candidate;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&tooltip));
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(GetWindow(tooltip, GW_OWNER), form.Handle);
    wchar_t text[80] = {};
    // The tooltip finds a tool by hwnd and uId together, so both must be what the form registered:
    // its own handle and that of the button. The 80 sent with the message is the room in the text
    // buffer, in characters.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = form.Handle;
    tool.uId = reinterpret_cast<UINT_PTR>(form.SpeedButton1);
    tool.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(Narrow(text), "Download Now ...");
}

TEST(Window, IsAFixedDialogOfTheFormsSize) {
    TestWindow window;
    TForm1& form = window.form();
    const LONG style = GetWindowLongW(form.Handle, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    RECT client;
    GetClientRect(form.Handle, &client);
    // Dialog units round the 484 x 328 pixels of 96 DPI (the form's 304 and the
    // row of the automatic checks); the font and DPI of the desktop scale them.
    const double scale = GetDpiForWindow(form.Handle) / 96.0;
    // Expected size and tolerance grow together: at 144 DPI the scale is 1.5, so the client area
    // should be 726 x 492 pixels, give or take 6.
    EXPECT_NEAR(client.right, 484 * scale, 4 * scale);
    EXPECT_NEAR(client.bottom, 328 * scale, 4 * scale);
}

struct Placed {
    int control;
    RECT pixels; // left, top, right, bottom at 96 DPI
};

// Where the form puts each control, in pixels at 96 DPI, to a pixel or two:
// dialog units round them.
TEST(Window, PlacesEveryControlWhereTheFormHasIt) {
    TestWindow window;
    TForm1& form = window.form();
    const double scale = GetDpiForWindow(form.Handle) / 96.0;
    // Lets the table give width and height where RECT wants edges: box(176, 8, 289, 113) becomes
    // left 176, top 8, right 465, bottom 121.
    const auto box = [](int left, int top, int width, int height) {
        return RECT{left, top, left + width, top + height};
    };
    const std::vector<Placed> placed{
        {IDC_GROUPBOX1, box(176, 8, 289, 113)},     {IDC_LABELEDEDIT4, box(192, 48, 121, 17)},
        {IDC_LABELEDEDIT6, box(328, 48, 121, 17)},  {IDC_LABELEDEDIT5, box(192, 88, 257, 17)},
        {IDC_GROUPBOX2, box(176, 136, 289, 113)},   {IDC_LABELEDEDIT1, box(192, 176, 121, 17)},
        {IDC_LABELEDEDIT3, box(328, 176, 121, 17)}, {IDC_LABELEDEDIT2, box(192, 216, 241, 17)},
        {IDC_SPEEDBUTTON1, box(434, 216, 17, 17)},  {IDC_MEMO1, box(16, 16, 145, 233)},
        {IDC_BUTTON1, box(32, 264, 113, 25)},       {IDC_BUTTON2, box(216, 264, 89, 25)},
        {IDC_BUTTON3, box(352, 264, 89, 25)},       {IDC_CHECKBOX1, box(32, 297, 409, 16)}};
    for (const auto& [control, pixels] : placed) {
        RECT actual;
        GetWindowRect(GetDlgItem(form.Handle, control), &actual);
        // GetWindowRect answers in screen coordinates while the table counts from the form's
        // client area. A RECT is laid out as two points, hence the cast and the count of 2.
        MapWindowPoints(nullptr, form.Handle, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_NEAR(actual.left, pixels.left * scale, 2 * scale) << control;
        EXPECT_NEAR(actual.top, pixels.top * scale, 2 * scale) << control;
        EXPECT_NEAR(actual.right, pixels.right * scale, 2 * scale) << control;
        EXPECT_NEAR(actual.bottom, pixels.bottom * scale, 2 * scale) << control;
    }
}

// The box's caption fits beside its box at every DPI, in the font the
// desktop gives the dialog.
TEST(Window, TheAutomaticChecksBoxShowsItsWholeCaption) {
    TestWindow window;
    TForm1& form = window.form();
    const HWND box = GetDlgItem(form.Handle, IDC_CHECKBOX1);
    // The ampersand marks N as the key for Alt and is not drawn, so the text measured below leaves
    // it out.
    EXPECT_EQ(TextOf(box), "Check for &new versions automatically");
    // A BS_CHECKBOX does not tick itself when clicked, unlike BS_AUTOCHECKBOX: the form sets the
    // tick, and so can leave it alone when the registry refuses the change. The mask is needed
    // because button types are numbers, not separate bits.
    EXPECT_EQ(GetWindowLongW(box, GWL_STYLE) & BS_TYPEMASK, BS_CHECKBOX);
    const HDC context = GetDC(box);
    // A device context starts with the system font, so the box's own must be selected before
    // measuring. The old one goes back before the context is released.
    const HGDIOBJ old =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    SIZE caption;
    const std::wstring shown = L"Check for new versions automatically";
    GetTextExtentPoint32W(context, shown.c_str(), static_cast<int>(shown.size()), &caption);
    SelectObject(context, old);
    ReleaseDC(box, context);
    RECT place;
    GetClientRect(box, &place);
    const UINT dpi = GetDpiForWindow(form.Handle);
    // The box itself and the gap Windows leaves after it.
    const int mark =
        GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi) + MulDiv(4, static_cast<int>(dpi), 96);
    // Mark and text share one line of the client area. At 144 DPI the gap counted in the mark is
    // MulDiv(4, 144, 96) = 6 pixels.
    EXPECT_LE(mark + caption.cx, place.right) << caption.cx;
    EXPECT_LE(caption.cy, place.bottom);
}

// What the registry holds of the window's consent: the setting and the
// program's start at log-on, both in the test's own keys.
struct Consent {
    // Empty when the value is absent, which differs from 0: a box never pressed leaves nothing, an
    // unticked one leaves 0.
    std::optional<DWORD> setting;
    // The command line that Windows runs at log-on; empty when there is none.
    std::optional<std::wstring> run;
    friend bool operator==(const Consent&, const Consent&) = default;
};

// Reads through the Windows API and not through SettingsRegistry or RunKeyValue, so a mistake in
// those classes cannot hide itself here. A value that is missing or of another type leaves its
// member empty.
Consent consentIn(const TRegistryKeys& keys) {
    Consent held;
    DWORD on = 0;
    DWORD size = sizeof on;
    if (RegGetValueW(HKEY_CURRENT_USER, keys.Settings.c_str(), L"AutomaticChecks", RRF_RT_REG_DWORD,
                     nullptr, &on, &size) == ERROR_SUCCESS)
        held.setting = on;
    wchar_t command[1024] = {};
    // RegGetValueW takes the buffer's size in bytes and overwrites it with the size of the data.
    // After the first read it is no longer the room in command, so it must be set again.
    size = sizeof command;
    if (RegGetValueW(HKEY_CURRENT_USER, keys.Run.c_str(), Widen(BuildSettings::kName).c_str(),
                     RRF_RT_REG_SZ, nullptr, command, &size) == ERROR_SUCCESS)
        held.run = command;
    return held;
}

bool ticked(const TForm1& form) {
    return SendMessageW(form.CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Ticking the box, by click (as MSAA's default action and UI Automation's
// toggle click it too), by the space bar or by Alt+N, starts the program at
// log-on for a background check; unticking it stops that. Each keeps the
// setting.
TEST(WindowConsent, TheBoxWritesAndRemovesTheStartAtLogOn) {
    enum class Way { Click, SpaceBar, Mnemonic };
    for (const Way way : {Way::Click, Way::SpaceBar, Way::Mnemonic}) {
        TestWindow window;
        TForm1& form = window.form();
        form.Show();
        const auto press = [&] {
            switch (way) {
            case Way::Click:
                SendMessageW(form.CheckBox1, BM_CLICK, 0, 0);
                break;
            case Way::SpaceBar:
                // The space bar acts on the control that has the focus, so the box needs it first;
                // the click and the mnemonic do not depend on it.
                SetFocus(form.CheckBox1);
                PressKey(form, VK_SPACE, form.CheckBox1);
                break;
            case Way::Mnemonic:
                PressAlt(form, L'n');
                break;
            }
        };
        // Which way, should a check fail.
        const int row = static_cast<int>(way);
        EXPECT_FALSE(ticked(form));
        // Showing the window alone must write nothing: both values are still absent, not merely
        // off.
        EXPECT_EQ(consentIn(window.keys), Consent{});
        press();
        EXPECT_TRUE(ticked(form)) << row;
        // The quotes keep a program path with blanks together as one argument, apart from the
        // switch after it.
        EXPECT_EQ(consentIn(window.keys), (Consent{1, L"\"" + ProgramFile() + L"\" --background"}))
            << row;
        press();
        EXPECT_FALSE(ticked(form)) << row;
        // Unticking keeps the setting as 0 but deletes the start at log-on altogether.
        EXPECT_EQ(consentIn(window.keys), (Consent{0, std::nullopt})) << row;
        EXPECT_EQ(LogOf(form), Lines{}) << row;
    }
}

// The box shows whether the program will check: allowed, and still started
// at log-on (the user may have removed that in Windows' own settings).
TEST(WindowConsent, TheBoxShowsTheSettingAndTheStartAtLogOnTogether) {
    for (const bool registered : {false, true}) {
        // The registry is filled before the form is constructed, because the box is expected to be
        // right without a call to Show. The setting is on in both rounds and only the start at
        // log-on differs, so the tick must equal registered.
        TestWindow window([registered](TForm1::UrlOpener opener, TRegistryKeys keys) {
            SettingsRegistry(keys.Settings).SetAutomaticChecks(true);
            if (registered)
                RunKeyValue(keys.Run, keys.RunApproval).Register();
            return std::make_unique<TForm1>(std::move(opener), std::move(keys));
        });
        EXPECT_EQ(ticked(window.form()), registered);
    }
}

// Windows refuses a lasting key under one that ends with the session: the
// box stays as it was, the log says so and standard error why.
TEST(WindowConsent, AStartAtLogOnThatCannotBeWrittenLeavesTheBox) {
    TestWindow window([](TForm1::UrlOpener opener, TRegistryKeys keys) {
        HKEY volatileKey = nullptr;
        // Closing the handle does not remove the key; it stays as the volatile parent under which
        // the form then tries to create its own.
        RegCreateKeyExW(HKEY_CURRENT_USER, keys.Run.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                        KEY_WRITE, nullptr, &volatileKey, nullptr);
        RegCloseKey(volatileKey);
        // Changes only the by-value copy that goes to the form. The settings key stays as it was,
        // so window.keys.Settings still names the one the form uses.
        keys.Run += L"\\Run";
        return std::make_unique<TForm1>(std::move(opener), std::move(keys));
    });
    TForm1& form = window.form();
    form.Show();
    // Capture starts just before the click, so that only what the click writes is compared.
    testing::internal::CaptureStderr();
    SendMessageW(form.CheckBox1, BM_CLICK, 0, 0);
    const std::string why = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ticked(form));
    EXPECT_EQ(LogOf(form), Lines{"Automatic Checks Not Changed"});
    // Position 0 means that the message begins with this text; the rest, which depends on the key
    // and on Windows, is left open.
    EXPECT_EQ(why.find("Automatic checks could not be turned on: HKEY_CURRENT_USER\\"), 0u) << why;
    // The setting must not stay on when the start at log-on failed, or the two halves of the
    // consent would disagree.
    EXPECT_FALSE(SettingsRegistry(window.keys.Settings).AutomaticChecks());
}

// The read-only fields and the log draw black on silver whatever the theme;
// the editable fields keep the theme's colours.
TEST(Window, ReadOnlyFieldsAndTheLogAreBlackOnSilver) {
    TestWindow window;
    TForm1& form = window.form();
    const HDC context = GetDC(form.Handle);
    for (HWND silver :
         {form.LabeledEdit1, form.LabeledEdit3, form.LabeledEdit4, form.LabeledEdit6, form.Memo1}) {
        // White on white is neither expected colour, so silver and black found afterwards were set
        // for this control and not left by the one before.
        SetBkColor(context, RGB(255, 255, 255));
        SetTextColor(context, RGB(255, 255, 255));
        // Windows asks for the colours of a read-only edit control with WM_CTLCOLORSTATIC and of a
        // writable one with WM_CTLCOLOREDIT. The log is asked about in the second way, the
        // read-only fields in the first.
        const UINT message = silver == form.Memo1 ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
        EXPECT_NE(SendMessageW(form.Handle, message, reinterpret_cast<WPARAM>(context),
                               reinterpret_cast<LPARAM>(silver)),
                  0);
        EXPECT_EQ(GetBkColor(context), RGB(192, 192, 192));
        EXPECT_EQ(GetTextColor(context), RGB(0, 0, 0));
    }
    // The context enters this loop with the silver of the one above, so the window colour can only
    // come from the answer to the message.
    for (HWND themed : {form.LabeledEdit2, form.LabeledEdit5}) {
        SendMessageW(form.Handle, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(context),
                     reinterpret_cast<LPARAM>(themed));
        EXPECT_EQ(GetBkColor(context), GetSysColor(COLOR_WINDOW));
    }
    ReleaseDC(form.Handle, context);
}

// Each field follows its label, so that a screen reader names it by that
// label; the order is the Tab order of the form.
TEST(Window, FieldsFollowTheirLabelsInTheTabOrder) {
    TestWindow window;
    TForm1& form = window.form();
    std::vector<std::string> order;
    // Siblings are walked from the top of the Z order down, the order in which a dialog moves the
    // focus on Tab. Controls without WS_TABSTOP, such as the labels, are passed over.
    for (HWND control = GetWindow(form.Handle, GW_CHILD); control;
         control = GetWindow(control, GW_HWNDNEXT))
        if (GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP)
            order.push_back(std::to_string(GetDlgCtrlID(control)));
    const Lines expected = {std::to_string(IDC_LABELEDEDIT1), std::to_string(IDC_LABELEDEDIT2),
                            std::to_string(IDC_LABELEDEDIT3), std::to_string(IDC_BUTTON1),
                            std::to_string(IDC_BUTTON2),      std::to_string(IDC_LABELEDEDIT4),
                            std::to_string(IDC_LABELEDEDIT5), std::to_string(IDC_LABELEDEDIT6),
                            std::to_string(IDC_BUTTON3),      std::to_string(IDC_MEMO1),
                            std::to_string(IDC_CHECKBOX1)};
    EXPECT_EQ(order, expected);
    for (const int field : {IDC_LABELEDEDIT1, IDC_LABELEDEDIT2, IDC_LABELEDEDIT3, IDC_LABELEDEDIT4,
                            IDC_LABELEDEDIT5, IDC_LABELEDEDIT6}) {
        // The sibling directly before a field must be its label. The ids are expected to run in
        // parallel: the field two after IDC_LABELEDEDIT1 belongs to the label two after
        // IDC_LABEL1, so renumbering either row in the resources breaks this.
        const HWND label = GetWindow(GetDlgItem(form.Handle, field), GW_HWNDPREV);
        EXPECT_EQ(GetDlgCtrlID(label), field - IDC_LABELEDEDIT1 + IDC_LABEL1) << field;
    }
}

class WindowCheck : public testing::Test {
protected:
    // The order of these members matters: form is taken from window and must follow it, and the
    // window is destroyed before the server it may be talking to.
    ScriptedServer server{scripts::answer("200 OK", newerFile())};
    TestWindow window;
    TForm1& form = window.form();

    void SetUp() override {
        form.Show();
        SetWindowTextW(form.LabeledEdit5, Widen(server.url()).c_str());
    }

    // The whole log of a check that finds kNewerFile. The date is formatted with the same user
    // settings as in the file served, so the test holds under any regional format.
    Lines foundLog() const {
        const std::string date = DateToStr(EncodeDate(2026, 1, 15), UserDateSettings());
        return Lines{"Begin Update ..."} + kCompleted + analysed("9.0.0.0", date, "http://e/x");
    }
};

TEST_F(WindowCheck, AClickRunsTheCheckAndFillsTheNewFields) {
    SendMessageW(form.Button1, BM_CLICK, 0, 0);
    EXPECT_EQ(LogOf(form), foundLog());
    EXPECT_EQ(TextOf(form.LabeledEdit1), "9.0.0.0");
    EXPECT_EQ(TextOf(form.LabeledEdit2), "http://e/x");
    EXPECT_EQ(TextOf(form.LabeledEdit3), DateToStr(EncodeDate(2026, 1, 15), UserDateSettings()));
    // The button is disabled while a check runs and must be usable again after it.
    EXPECT_TRUE(IsWindowEnabled(form.Button1));
}

TEST_F(WindowCheck, AltCRunsTheCheck) {
    PressAlt(form, L'c');
    EXPECT_EQ(LogOf(form), foundLog());
}

TEST_F(WindowCheck, EnterPressesTheDefaultButton) {
    // With the focus in an edit field, Enter can reach Button1 only as the dialog's default
    // button.
    SetFocus(form.LabeledEdit5);
    PressKey(form, VK_RETURN);
    EXPECT_EQ(LogOf(form), foundLog());
}

TEST_F(WindowCheck, EscapeLeavesTheWindowOpen) {
    // A dialog turns Escape into an IDCANCEL command. The window must neither be destroyed by it
    // nor just hidden, hence both expectations.
    PressKey(form, VK_ESCAPE);
    EXPECT_TRUE(IsWindow(form.Handle));
    EXPECT_TRUE(IsWindowVisible(form.Handle));
}

// Text beyond ASCII in the address and in the file shows as written.
TEST(WindowText, ShowsAddressesAndFilesBeyondAscii) {
    const std::string date = DateToStr(EncodeDate(2026, 1, 15), UserDateSettings());
    ScriptedServer server(scripts::answer(
        "200 OK", "[update]<ver>9.0.0.0</ver><date>" + date +
                      "</date><url>https://例え.jp/ダウンロード/größe.zip</url>[/update]"));
    TestWindow window;
    TForm1& form = window.form();
    form.Show();
    // Mixes an escaped path with a raw query: the field must show %C3%BC undecoded and the letters
    // of the query unescaped.
    const std::string address = server.url("/%C3%BCber/update.txt") + "?für=ö";
    SetWindowTextW(form.LabeledEdit5, Widen(address).c_str());
    EXPECT_EQ(TextOf(form.LabeledEdit5), address);
    SendMessageW(form.Button1, BM_CLICK, 0, 0);
    EXPECT_EQ(TextOf(form.LabeledEdit2), "https://例え.jp/ダウンロード/größe.zip");
    const Lines log = LogOf(form);
    EXPECT_NE(std::find(log.begin(), log.end(), "URL:https://例え.jp/ダウンロード/größe.zip"),
              log.end());
    EXPECT_EQ(log.back(), "Download New File");
}

// A version with 40,000 blanks before it is one the file may hold (its
// conversion skips them); the log keeps that line and every one after it,
// past the 32,767 characters an edit control holds by default.
TEST(WindowText, TheLogKeepsEveryLineOfALongCheck) {
    const std::string date = DateToStr(EncodeDate(2026, 1, 15), UserDateSettings());
    const std::string blanks(40'000, ' ');
    ScriptedServer server(scripts::answer("200 OK", "[update]<ver>" + blanks +
                                                        "9.0.0.0</ver><date>" + date +
                                                        "</date><url>u</url>[/update]"));
    TestWindow window;
    TForm1& form = window.form();
    form.Show();
    SetWindowTextW(form.LabeledEdit5, Widen(server.url()).c_str());
    SendMessageW(form.Button1, BM_CLICK, 0, 0);
    EXPECT_EQ(LogOf(form),
              Lines{"Begin Update ..."} + kCompleted + analysed(blanks + "9.0.0.0", date, "u"));
}

// While a check waits, a second press starts nothing, by click or by Enter.
TEST(WindowWhileChecking, ASecondPressStartsNothing) {
    // The server answers once the second press is over.
    std::promise<void> pressedAgain;
    // A shared future can be copied into the server's handler, while the promise stays with the
    // test.
    const std::shared_future<void> answer = pressedAgain.get_future().share();
    ScriptedServer server([answer](ScriptedServer::Socket socket, ScriptedServer&) {
        ScriptedServer::readRequest(socket);
        // The limit lets the server answer in the end even if the second press never comes, so the
        // test fails instead of hanging.
        answer.wait_for(10s);
        ScriptedServer::send(socket, ScriptedServer::response("200 OK", newerFile()));
    });
    TestWindow window;
    TForm1& form = window.form();
    form.Show();
    SetWindowTextW(form.LabeledEdit5, Widen(server.url()).c_str());
    bool disabledWhileWaiting = false;
    Later(150ms, [&] {
        disabledWhileWaiting = !IsWindowEnabled(form.Button1);
        SendMessageW(form.Button1, BM_CLICK, 0, 0);
        // A disabled button may swallow the click above. This command goes straight to the form,
        // so the form itself has to refuse a second check.
        SendMessageW(form.Handle, WM_COMMAND, MAKEWPARAM(IDC_BUTTON1, BN_CLICKED),
                     reinterpret_cast<LPARAM>(form.Button1));
        // Releases the server only after both attempts, so the first check is certain to be still
        // waiting during them.
        pressedAgain.set_value();
    });
    SendMessageW(form.Button1, BM_CLICK, 0, 0);
    EXPECT_TRUE(disabledWhileWaiting);
    EXPECT_EQ(server.connections(), 1);
    const Lines log = LogOf(form);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Begin Update ...");
    EXPECT_EQ(log.back(), "Download New File");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Begin Update ..."), 1);
}

// Counts what the check writes into the window once its controls are gone.
class WatchedForm : public TForm1 {
public:
    using TForm1::TForm1;
    int writesAfterClose = 0;

protected:
    void Log(const std::string& line) override {
        // Memo1 stops being a window once the form is destroyed, so a later line counts as one
        // write. The base class is still called, to leave the form's behaviour as it is.
        writesAfterClose += IsWindow(Memo1) ? 0 : 1;
        TForm1::Log(line);
    }
    void SetCheckRunning(bool running) override {
        writesAfterClose += IsWindow(Button1) ? 0 : 1;
        TForm1::SetCheckRunning(running);
    }
};

TEST(WindowWhileChecking, ClosingEndsAStalledCheckAtOnce) {
    ScriptedServer server(scripts::neverAnswer());
    WatchedForm* watched = nullptr;
    TestWindow window([&watched](TForm1::UrlOpener opener, TRegistryKeys keys) {
        auto form = std::make_unique<WatchedForm>(std::move(opener), std::move(keys));
        // The window owns the form; this pointer only gives the test access to the counter, and is
        // good for as long as window lives.
        watched = form.get();
        return std::unique_ptr<TForm1>(std::move(form));
    });
    TForm1& form = window.form();
    form.Show();
    SetWindowTextW(form.LabeledEdit5, Widen(server.url()).c_str());
    // Closes the form from inside the check that the next line starts. The server never answers,
    // so the click can return only because closing cancelled the request.
    Later(200ms, [&] { SendMessageW(form.Handle, WM_CLOSE, 0, 0); });
    SendMessageW(form.Button1, BM_CLICK, 0, 0);
    // The form object outlives its window, so its handle, its counter and its NMHTTP1 can still be
    // read here.
    EXPECT_FALSE(IsWindow(form.Handle));
    EXPECT_EQ(watched->writesAfterClose, 0);
    EXPECT_EQ(form.NMHTTP1->Failure(), THTTPFailure::Cancelled);
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

// The about box, by click and by Alt+A: the author, the mail address and the
// web address, closed by the test.
TEST(Window, AboutBoxShowsAuthorMailAndAddress) {
    TestWindow window;
    TForm1& form = window.form();
    form.Show();
    for (const bool byKey : {false, true}) {
        std::string caption;
        std::string text;
        // The message box blocks the press that opens it, so reading and closing it must be
        // arranged beforehand. The strings live outside the lambda because they are compared once
        // the box is gone.
        Later(50ms, [&] {
            const HWND box = MessageBoxOf(form.Handle);
            caption = TextOf(box);
            // 0xFFFF is the id that a message box gives its text.
            text = TextOf(GetDlgItem(box, 0xFFFF));
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        if (byKey)
            PressAlt(form, L'a');
        else
            SendMessageW(form.Button2, BM_CLICK, 0, 0);
        EXPECT_EQ(caption, "ABOUT") << byKey;
        EXPECT_EQ(text, std::string("Author: ") + BuildSettings::kAuthor + "\nEmail  : " +
                            BuildSettings::kMail + "\nURL    : " + BuildSettings::kWebAddress)
            << byKey;
    }
    EXPECT_TRUE(IsWindow(form.Handle));
}

TEST(Window, ExitAltXAndTheCloseBoxEndTheProgramAlike) {
    // The three ways are the button, its mnemonic and the command that the title bar's close box
    // sends; each gets a new window, as the previous one is destroyed.
    for (const auto& close : std::vector<std::function<void(TForm1&)>>{
             [](TForm1& form) { SendMessageW(form.Button3, BM_CLICK, 0, 0); },
             [](TForm1& form) { PressAlt(form, L'x'); },
             [](TForm1& form) { SendMessageW(form.Handle, WM_SYSCOMMAND, SC_CLOSE, 0); }}) {
        TestWindow window;
        TForm1& form = window.form();
        form.Show();
        close(form);
        EXPECT_FALSE(IsWindow(form.Handle));
        MSG quit;
        // Takes the message off the queue: the next round runs on the same thread, and a WM_QUIT
        // left over would end its message loop or pass for its own.
        EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    }
}

class Download : public testing::TestWithParam<DownloadAddressCase> {};

TEST_P(Download, OpensOnlyWebAddresses) {
    const DownloadAddressCase& row = GetParam();
    TestWindow window;
    TForm1& form = window.form();
    form.Show();
    SetWindowTextW(form.LabeledEdit2, Widen(row.field).c_str());
    SendMessageW(form.SpeedButton1, BM_CLICK, 0, 0);
    EXPECT_EQ(TextOf(form.LabeledEdit2), row.field);
    // A row with an address to open expects exactly one opening and a silent log. Without one,
    // nothing may be opened and the log must give the refusal. In both cases the field keeps the
    // text as typed.
    if (row.opened) {
        EXPECT_EQ(window.opened, std::vector<std::wstring>{Widen(*row.opened)});
        EXPECT_EQ(LogOf(form), Lines{});
    } else {
        EXPECT_EQ(window.opened, std::vector<std::wstring>{});
        EXPECT_EQ(LogOf(form), RefusalLog(row));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Download, testing::ValuesIn(DownloadAddressCases()),
                         [](const testing::TestParamInfo<DownloadAddressCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "no scheme" would become "no_scheme". Names must stay distinct
                             // after that, so two rows may not differ in punctuation alone.
                             std::string words;
                             for (const char c : info.param.name)
                                 words += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return words;
                         });

} // namespace
