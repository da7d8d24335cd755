// update-checker-publish.exe on Windows: the tool of publish/, fetching and
// downloading with the program's own engine (WinHTTP in a message loop) and
// signing with the standard minisign.exe, found on the PATH or named by
// MINISIGN.
#include "check/NMHTTP.h"
#include "publish/Tool.h"
#include "windows/Text.h"
#include "windows/net/MessageLoopWait.h"
#include "windows/net/WinHttpEngine.h"
#include "windows/net/WindowTimer.h"
#include "windows/net/WindowWake.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <windows.h>

namespace {

// Set when the user ended minisign with Ctrl+C: the tool then ends as
// interrupted too, once it has removed what it made.
bool interrupted = false;

TFetched fetch(const std::string& address) {
    WinHttpEngine engine;
    WindowTimer timer;
    MessageLoopWait wait;
    TNMHTTP http(engine, timer, wait);
    http.Get(address);
    return {http.Status(), http.Body()};
}

TReleaseDownload download(const TWebAddress& address, const TReleaseFile& expected) {
    WinHttpEngine engine;
    WindowTimer timer;
    WindowTimer diskTimer;
    MessageLoopWait wait;
    return DownloadRelease(address, expected, engine, timer, diskTimer, &WindowWake::New, wait);
}

// One argument of a command line, quoted as the C run-time reads it back.
std::wstring quoted(const std::wstring& argument) {
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    // Before the closing quote, too.
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

// The minisign to run: the one MINISIGN names, or minisign.exe in a folder of
// the PATH. CreateProcessW would look in the working folder and the tool's
// own first: a minisign.exe planted where the publisher works would be handed
// the secret key's path. Folders the PATH names relatively are read from the
// working folder too, and are passed over.
std::optional<std::wstring> minisignProgram() {
    if (const wchar_t* named = _wgetenv(L"MINISIGN"); named && *named)
        return named;
    const wchar_t* path = _wgetenv(L"PATH");
    std::wstring_view folders = path ? path : L"";
    while (!folders.empty()) {
        const std::size_t end = std::min(folders.find(L';'), folders.size());
        std::wstring folder(folders.substr(0, end));
        folders.remove_prefix(std::min(end + 1, folders.size()));
        std::erase(folder, L'"');
        if (folder.empty() || !std::filesystem::path(folder).is_absolute())
            continue;
        const std::wstring program = (std::filesystem::path(folder) / L"minisign.exe").wstring();
        const DWORD attributes = GetFileAttributesW(program.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return program;
    }
    return std::nullopt;
}

// Ctrl+C at minisign's password prompt reaches minisign and the tool alike;
// the tool leaves it to minisign and waits for it to end.
BOOL WINAPI leaveToMinisign(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

int runMinisign(const std::vector<std::string>& arguments) {
    const std::optional<std::wstring> program = minisignProgram();
    if (!program)
        return kMinisignNotStarted;
    std::wstring commandLine = quoted(*program);
    for (const std::string& argument : arguments)
        commandLine += L" " + quoted(Widen(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    SetConsoleCtrlHandler(&leaveToMinisign, TRUE);
    const bool started = CreateProcessW(program->c_str(), commandLine.data(), nullptr, nullptr,
                                        TRUE, 0, nullptr, nullptr, &startup, &process);
    DWORD status = 1;
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    SetConsoleCtrlHandler(&leaveToMinisign, FALSE);
    if (!started)
        return kMinisignNotStarted;
    if (status == static_cast<DWORD>(STATUS_CONTROL_C_EXIT)) {
        interrupted = true;
        return kMinisignInterrupted;
    }
    return static_cast<int>(status);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // What the tool prints is UTF-8, as a console then shows it.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(Narrow(argv[i]));
    const int status = RunTool(arguments, {&fetch, &download, &runMinisign}, std::cout, std::cerr);
    // As a program Ctrl+C ended, so that a batch file running the tool stops too.
    return interrupted ? static_cast<int>(STATUS_CONTROL_C_EXIT) : status;
}
