// minisign_under_wine ARGUMENTS... — what the Windows tests give the
// publisher's tool as minisign.exe: the build machine's real minisign (named,
// on drive Z:, by UNIX_MINISIGN), started with the same arguments. Wine
// starts a Linux program but cannot wait for it, so this waits instead for
// the signature file minisign writes (-x FILE) to hold its four lines, and
// gives 0 then, or 1 when none comes within 20 seconds.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <windows.h>

namespace {

std::wstring quoted(const std::wstring& argument) {
    std::wstring text = L"\"";
    for (const wchar_t c : argument)
        text += c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
    return text + L"\"";
}

bool whole(const std::wstring& signature) {
    std::ifstream in(std::filesystem::path(signature), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return std::count(text.begin(), text.end(), '\n') >= 4;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const wchar_t* minisign = _wgetenv(L"UNIX_MINISIGN");
    if (!minisign)
        return 2;
    std::wstring commandLine = quoted(minisign);
    std::wstring signature;
    for (int i = 1; i < argc; ++i) {
        commandLine += L" " + quoted(argv[i]);
        if (std::wstring(argv[i]) == L"-x" && i + 1 < argc)
            signature = argv[i + 1];
    }
    if (signature.empty())
        return 2;
    DeleteFileW(signature.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!whole(signature)) {
        if (std::chrono::steady_clock::now() > deadline)
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}
