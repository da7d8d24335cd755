// Winsock's header, which the server includes, comes before windows.h.
#include "tests/support/ScriptedServer.h"
//
#include "check/NMHTTP.h"
#include "tests/support/ScopedEnvironment.h"
#include "windows/Text.h"
#include "windows/net/MessageLoopWait.h"
#include "windows/net/WinHttpEngine.h"
#include "windows/net/WindowTimer.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

constexpr char kFetchMode[] = "--fetch";

// This program started again to fetch ADDRESS into the file BODY, in an
// environment of the test's: Wine's WinHTTP reads the proxy variables once,
// as the process starts. Gives the program's exit code.
DWORD fetchInChild(const std::string& address, const std::filesystem::path& body) {
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " + Widen(kFetchMode) + L" " +
                               Widen(address) + L" \"" + body.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return GetLastError();
    WaitForSingleObject(process.hProcess, 20'000);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process.hProcess, &code);
    if (code == STILL_ACTIVE)
        TerminateProcess(process.hProcess, code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

int fetch(const char* address, const char* bodyFile) {
    WinHttpEngine engine;
    WindowTimer timer;
    MessageLoopWait wait;
    TNMHTTP http(engine, timer, wait);
    try {
        http.Get(address);
    } catch (const EHTTPError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    std::ofstream(bodyFile, std::ios::binary) << http.Body();
    return 0;
}

// Windows' WinHTTP takes the proxy set for it from the setting that `netsh
// winhttp set proxy` writes, Wine's from http_proxy. The setting is the whole
// prefix's, and the tests run side by side in it: the environment is this
// test's alone.
TEST(WinHttpEngine, GoesThroughTheProxySetForWinHttp) {
    std::string requestLine;
    ScriptedServer proxy([&requestLine](ScriptedServer::Socket socket, ScriptedServer&) {
        const std::string request = ScriptedServer::readRequest(socket);
        requestLine = request.substr(0, request.find("\r\n"));
        ScriptedServer::send(socket, ScriptedServer::response("200 OK", "from the proxy"));
    });
    ProxyFreeEnvironment environment;
    environment.set("http_proxy", proxy.url(""));
    const auto body = std::filesystem::temp_directory_path() /
                      ("proxied-" + std::to_string(GetCurrentProcessId()) + ".txt");

    EXPECT_EQ(fetchInChild("http://update.invalid/update.txt", body), 0u);
    std::ifstream in(body, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "from the proxy");
    // The absolute form of the address, its port named or not.
    EXPECT_TRUE(requestLine == "GET http://update.invalid/update.txt HTTP/1.0" ||
                requestLine == "GET http://update.invalid:80/update.txt HTTP/1.0")
        << requestLine;
    in.close();
    std::filesystem::remove(body);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kFetchMode) == 0)
        return fetch(argv[2], argv[3]);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
