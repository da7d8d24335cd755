// update-checker-publish.exe on Windows: the tool of publish/, fetching with
// the program's own engine (WinHTTP in a message loop) and signing with the
// standard minisign.exe, found on the PATH or named by MINISIGN.
#include "check/NMHTTP.h"
#include "publish/Tool.h"
#include "windows/Text.h"
#include "windows/net/MessageLoopWait.h"
#include "windows/net/WinHttpEngine.h"
#include "windows/net/WindowTimer.h"

#include <cstdlib>
#include <iostream>
#include <windows.h>

namespace {

std::string fetch(const std::string& address) {
    WinHttpEngine engine;
    WindowTimer timer;
    MessageLoopWait wait;
    TNMHTTP http(engine, timer, wait);
    http.Get(address);
    return http.Body();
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

int runMinisign(const std::vector<std::string>& arguments) {
    const wchar_t* named = _wgetenv(L"MINISIGN");
    std::wstring commandLine = quoted(named && *named ? named : L"minisign.exe");
    for (const std::string& argument : arguments)
        commandLine += L" " + quoted(Widen(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // What the tool prints is UTF-8, as a console then shows it.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(Narrow(argv[i]));
    return RunTool(arguments, {&fetch, &runMinisign}, std::cout, std::cerr);
}
