// Winsock's header, which the servers include, comes before windows.h.
#include "tests/support/ScriptedServer.h"
//
#include "background/BackgroundRule.h"
#include "background/CommandLine.h"
#include "check/BuildSettings.h"
#include "convert/DateTime.h"
#include "windows/Text.h"
#include "windows/session/CheckLock.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;

// What one run left behind. A status of 255 also stands for a program that could not be started at
// all.
struct Ran {
    DWORD status;
    std::string out;
    std::string err;
};

// Binary mode keeps the bytes as the program wrote them, line ends included. A file that cannot be
// opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the command line with standard output and error in files, as a
// script that keeps them does, or standard output on the inheritable handle
// given; 255 when it did not end within 20 s.
Ran run(std::wstring commandLine, HANDLE output = nullptr) {
    const fs::path folder = fs::temp_directory_path();
    const std::wstring stem = L"program-" + std::to_wstring(GetCurrentProcessId());
    const fs::path out = folder / (stem + L".out");
    const fs::path err = folder / (stem + L".err");
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE outFile = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                       CREATE_ALWAYS, 0, nullptr);
    const HANDLE errFile = CreateFileW(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                       CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output ? output : outFile;
    startup.hStdError = errFile;
    PROCESS_INFORMATION process{};
    DWORD status = 255;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
        if (WaitForSingleObject(process.hProcess, 20'000) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &status);
        else
            TerminateProcess(process.hProcess, 255);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(outFile);
    CloseHandle(errFile);
    const Ran ran{status, readFile(out), readFile(err)};
    fs::remove(out);
    fs::remove(err);
    return ran;
}

Ran runProgram(const std::string& arguments, HANDLE output = nullptr) {
    return run(L"\"" PROGRAM L"\" " + Widen(arguments), output);
}

// Drops the line ends at the end, then takes what follows the last one left: "a\nb\n" becomes
// "a\nb" and gives "b". Where nothing is found, npos + 1 is 0, so a single line comes back whole
// and an empty text stays empty.
std::string lastLine(const std::string& text) {
    const std::string lines = text.substr(0, text.find_last_not_of('\n') + 1);
    return lines.substr(lines.rfind('\n') + 1);
}

const std::string kSection =
    "[update]<ver>{version}</ver><date>2026-03-15</date><url>u</url>[/update]";

// The 9 is the length of "{version}", and must change with it.
std::string section(const std::string& version) {
    std::string text = kSection;
    return text.replace(text.find("{version}"), 9, version);
}

// The program's exit statuses as scripts read them, with the log on standard
// output: a newer version, the program's own, and a failed check.
TEST(ProgramCheck, GivesTheStatusOfTheOutcomeAndPrintsTheLog) {
    const struct {
        ScriptedServer::Script script;
        int status;
        const char* last;
    } rows[] = {
        {scripts::answer("200 OK", section("9.0.0.0")), ExitStatus::NewVersion,
         "Download New File"},
        {scripts::answer("200 OK", section("1.0.0.0")), ExitStatus::NoNewVersion, "No New Version"},
        {scripts::answer("500 Internal Server Error", ""), ExitStatus::CheckFailed,
         "Check Setup Try Again"},
    };
    for (const auto& row : rows) {
        ScriptedServer server(row.script);
        const Ran ran = runProgram("--check --address " + server.url());
        EXPECT_EQ(ran.status, static_cast<DWORD>(row.status)) << ran.out << ran.err;
        EXPECT_TRUE(ran.out.starts_with("Begin Update ...\n")) << ran.out;
        EXPECT_EQ(lastLine(ran.out), row.last);
    }
}

// Standard output as a script may leave it: the check still ends with one of
// its statuses, 1, as it would had it found nothing, and says why.
TEST(ProgramCheck, ALogThatCannotBeWrittenFailsTheCheck) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    ASSERT_TRUE(CreatePipe(&reader, &writer, &inherited, 0));
    // Closed before the program starts, so that its first write finds no reader.
    CloseHandle(reader);
    // Wine's drive Z: is the machine's root, where /dev/full is.
    const HANDLE full = CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_WRITE, &inherited,
                                    OPEN_EXISTING, 0, nullptr);
    for (const HANDLE output : {writer, full}) {
        if (output == INVALID_HANDLE_VALUE)
            continue;
        // Without the spoiled output, a newer version: status 100.
        ScriptedServer server(scripts::answer("200 OK", section("9.0.0.0")));
        const Ran ran = runProgram("--check --address " + server.url(), output);
        EXPECT_EQ(ran.status, static_cast<DWORD>(ExitStatus::CheckFailed)) << ran.err;
        EXPECT_TRUE(ran.err.starts_with("The log could not be written to standard output: "))
            << ran.err;
        CloseHandle(output);
    }
    EXPECT_NE(full, INVALID_HANDLE_VALUE) << "no /dev/full to try a full disk with";
}

// A console of the test's own, which the programs it starts share: the test
// program has none under the test runner. Its standard handles are kept.
class ConsoleOfItsOwn {
public:
    ConsoleOfItsOwn() {
        // A process has at most one console, so AllocConsole would fail while the test is still
        // attached to another.
        FreeConsole();
        allocated_ = AllocConsole() != FALSE;
        // CONOUT$ names the console's screen buffer wherever standard output leads. Reading the
        // shown text back needs GENERIC_READ.
        screen_ =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    ~ConsoleOfItsOwn() {
        CloseHandle(screen_);
        FreeConsole();
        // AllocConsole may have replaced the standard handles, so later tests get back those from
        // before it.
        for (const auto& [which, handle] : kept_)
            SetStdHandle(which, handle);
    }
    // A copy would close the screen handle and free the console a second time.
    ConsoleOfItsOwn(const ConsoleOfItsOwn&) = delete;
    ConsoleOfItsOwn& operator=(const ConsoleOfItsOwn&) = delete;

    bool allocated() const { return allocated_; }
    // The lines the console shows, blanks at their ends left out.
    std::vector<std::string> lines() const {
        CONSOLE_SCREEN_BUFFER_INFO screen{};
        GetConsoleScreenBufferInfo(screen_, &screen);
        std::vector<std::string> shown;
        // Only rows above the cursor count: after three ended lines it stands in row 3, and rows 0
        // to 2 are read. A last line without a line end would be missed.
        for (SHORT row = 0; row < screen.dwCursorPosition.Y; ++row) {
            std::wstring text(static_cast<std::size_t>(screen.dwSize.X), L' ');
            DWORD read = 0;
            ReadConsoleOutputCharacterW(screen_, text.data(), static_cast<DWORD>(text.size()),
                                        COORD{0, row}, &read);
            // In a blank row nothing is found, npos + 1 is 0, and the row becomes an empty string.
            text.erase(text.find_last_not_of(L' ') + 1);
            shown.push_back(Narrow(text));
        }
        return shown;
    }

private:
    // Filled before the constructor's body runs, thus before the console is changed.
    const std::map<DWORD, HANDLE> kept_{{STD_INPUT_HANDLE, GetStdHandle(STD_INPUT_HANDLE)},
                                        {STD_OUTPUT_HANDLE, GetStdHandle(STD_OUTPUT_HANDLE)},
                                        {STD_ERROR_HANDLE, GetStdHandle(STD_ERROR_HANDLE)}};
    bool allocated_ = false;
    HANDLE screen_ = INVALID_HANDLE_VALUE;
};

// From cmd in a console, as the README shows: "start /wait" waits for the
// program, which writes its log in cmd's console and ends with the status
// that cmd gives on.
TEST(ProgramCheck, WritesToTheConsoleOfCmdThatWaitsForIt) {
    ScriptedServer server(scripts::answer("200 OK", section("9.0.0.0")));
    const ConsoleOfItsOwn console;
    ASSERT_TRUE(console.allocated());
    // "start" takes its first quoted argument as a window title, so the empty one keeps the
    // program's path from being read as that.
    std::wstring command =
        L"cmd.exe /c start \"\" /wait \"" PROGRAM L"\" --check --address " + Widen(server.url());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No handles are inherited and no creation flags are set: cmd shares the test's console by
    // being its child.
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    DWORD status = 255;
    if (WaitForSingleObject(process.hProcess, 20'000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(status, static_cast<DWORD>(ExitStatus::NewVersion));
    const std::vector<std::string> shown = console.lines();
    ASSERT_FALSE(shown.empty());
    // The console is new, so its first row is the first thing the program wrote.
    EXPECT_EQ(shown.front(), "Begin Update ...");
    EXPECT_EQ(shown.back(), "Download New File");
}

TEST(ProgramCheck, ArgumentsItDoesNotTakeAreAUsageError) {
    for (const char* arguments :
         {"--bogus", "--address http://e/u", "--check --check", "--background --check", "-check",
          "--check=1", "--Check", "-platform offscreen"}) {
        const Ran ran = runProgram(arguments);
        EXPECT_EQ(ran.status, static_cast<DWORD>(ExitStatus::UsageError)) << arguments;
        EXPECT_TRUE(ran.err.starts_with(std::string(BuildSettings::kName) + ": ")) << ran.err;
        EXPECT_NE(ran.err.find(UsageText(BuildSettings::kName, {})), std::string::npos) << ran.err;
        EXPECT_EQ(ran.out, "") << arguments;
    }
}

// Scripts read the exit status: --help and --version succeed, on standard
// output, whatever follows them.
TEST(ProgramCheck, HelpAndVersionAnswerOnStandardOutput) {
    const std::string version = std::string(BuildSettings::kName) + " " PROGRAM_VERSION "\n";
    const struct {
        const char* arguments;
        std::string output;
    } rows[] = {
        {"--help", UsageText(BuildSettings::kName, {})},
        {"--help --bogus", UsageText(BuildSettings::kName, {})},
        {"--version", version},
        {"--check --version", version},
    };
    for (const auto& row : rows) {
        const Ran ran = runProgram(row.arguments);
        EXPECT_EQ(ran.status, 0u) << row.arguments;
        EXPECT_EQ(ran.out, row.output) << row.arguments;
        EXPECT_EQ(ran.err, "") << row.arguments;
    }
}

// The program's own settings, in the test prefix's user's key, kept as they
// were and put back.
class UserSettingsKept : public testing::Test {
protected:
    const std::wstring key =
        L"Software\\" + Widen(BuildSettings::kAuthor) + L"\\" + Widen(BuildSettings::kTitle);

    // Each test starts with none of these values set, whatever the user had.
    void SetUp() override {
        for (const wchar_t* name : kNames) {
            DWORD type = 0;
            std::vector<BYTE> data(64);
            DWORD size = static_cast<DWORD>(data.size());
            // RRF_NOEXPAND hands over an expandable string unexpanded, so that it can be put back
            // as it was.
            if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type,
                             data.data(), &size) == ERROR_SUCCESS) {
                // The call sets the size to the bytes it stored, 4 of the 64 for a REG_DWORD, and
                // TearDown writes back just those.
                data.resize(size);
                kept_[name] = {type, data};
            }
            RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), name);
        }
    }
    // Deleting comes first, so that a value which only the test had set does not stay.
    void TearDown() override {
        for (const wchar_t* name : kNames) {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), name);
            if (const auto held = kept_.find(name); held != kept_.end())
                RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, held->second.first,
                                held->second.second.data(),
                                static_cast<DWORD>(held->second.second.size()));
        }
    }
    void set(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, type, data, size);
    }

private:
    // A test may set only the values named here, as others would not be put back.
    static constexpr const wchar_t* kNames[] = {L"AutomaticChecks", L"LastBackgroundCheck",
                                                L"SkippedVersion"};
    std::map<std::wstring, std::pair<DWORD, std::vector<BYTE>>> kept_;
};

// A start at log-on that is not due ends at once, in silence but for why on
// standard error: automatic checks off, the last check too recent, another
// copy making the check, or a clock set back.
TEST_F(UserSettingsKept, ABackgroundStartNotDueEndsAtOnce) {
    const std::int64_t now = SecondsSinceEpoch();
    const Ran off = runProgram("--background");
    EXPECT_EQ(off.status, 0u);
    EXPECT_EQ(off.err, *DecideAtStart(false, std::nullopt, now).Why + "\n");
    EXPECT_EQ(off.out, "");

    const DWORD on = 1;
    set(L"AutomaticChecks", REG_DWORD, &on, sizeof on);
    set(L"LastBackgroundCheck", REG_QWORD, &now, sizeof now);
    const Ran recent = runProgram("--background");
    EXPECT_EQ(recent.status, 0u);
    EXPECT_EQ(recent.err, *DecideAtStart(true, now, now).Why + "\n");
    EXPECT_EQ(recent.out, "");

    // Another copy holds the lock of the automatic check.
    {
        CheckLock another;
        ASSERT_TRUE(another.Take());
        const Ran locked = runProgram("--background");
        EXPECT_EQ(locked.status, 0u);
        EXPECT_EQ(locked.err, std::string(kCheckUnderWay) + "\n");
    }

    // The clock went back a day: now becomes the time of the last check.
    const std::int64_t later = now + 25 * 3600;
    set(L"LastBackgroundCheck", REG_QWORD, &later, sizeof later);
    const std::int64_t before = SecondsSinceEpoch();
    const Ran back = runProgram("--background");
    EXPECT_EQ(back.status, 0u);
    EXPECT_EQ(back.err, *DecideAtStart(true, later, before).Why + "\n");
    std::int64_t kept = 0;
    DWORD size = sizeof kept;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"LastBackgroundCheck", RRF_RT_QWORD,
                           nullptr, &kept, &size),
              ERROR_SUCCESS);
    EXPECT_GE(kept, before);
    EXPECT_LE(kept, SecondsSinceEpoch());
}

} // namespace
