// What the check adds to its transfer on Windows: the time from the click to
// the last suggestion line, and of the check for scripts (--check) from its
// start to its exit status, its log written out, beside a plain blocking
// WinHTTP GET of the same address in the same process, against a loopback
// server that waits before it answers.
//
// Winsock's header, which the server includes, comes before windows.h.
#include "tests/support/ScriptedServer.h"
//
#include "background/CommandLine.h"
#include "bench/SingleChecks.h"
#include "tests/support/windows/CheckUnderTest.h"
#include "windows/background/ConsoleCheck.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <winhttp.h>

namespace {

const std::string kFile =
    "[update]<ver>9.0.0.0</ver><date>01/01/2026</date><url>http://e/x</url>[/update]";

// One server for each delay, kept across runs: every run fetches the same
// address, as a user's checks do.
ScriptedServer& serverWaiting(std::int64_t delayMs) {
    static std::map<std::int64_t, std::unique_ptr<ScriptedServer>> servers;
    auto& server = servers[delayMs];
    if (!server)
        server = std::make_unique<ScriptedServer>(
            [delayMs](ScriptedServer::Socket socket, ScriptedServer& self) {
                ScriptedServer::readRequest(socket);
                self.waitForStop(std::chrono::milliseconds(delayMs));
                ScriptedServer::send(socket, ScriptedServer::response("200 OK", kFile));
            });
    return *server;
}

struct CloseHandle {
    void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, CloseHandle>;

// The GET as a program that wants only the file writes it: synchronous, the
// default proxy, HTTP/1.0 as the check asks.
std::string plainGet(INTERNET_PORT port) {
    const Handle session{WinHttpOpen(L"bench", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)};
    const Handle connection{WinHttpConnect(session.get(), L"127.0.0.1", port, 0)};
    const Handle request{WinHttpOpenRequest(connection.get(), L"GET", L"/update.txt", L"HTTP/1.0",
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0)};
    std::string body;
    if (!request ||
        !WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr))
        return body;
    DWORD available = 0;
    while (WinHttpQueryDataAvailable(request.get(), &available) && available > 0) {
        std::string chunk(available, '\0');
        DWORD read = 0;
        if (!WinHttpReadData(request.get(), chunk.data(), available, &read))
            break;
        body.append(chunk, 0, read);
    }
    return body;
}

void PlainGet(benchmark::State& state) {
    const std::uint16_t port = serverWaiting(state.range(0)).port();
    for (auto _ : state)
        if (plainGet(port) != kFile)
            state.SkipWithError("the plain GET failed");
}

void Check(benchmark::State& state) {
    CheckUnderTest check;
    check.address = serverWaiting(state.range(0)).url();
    for (auto _ : state) {
        check.Button1Click();
        if (check.log.empty() || check.log.back() != "Download New File")
            state.SkipWithError("the check failed");
    }
}

// The check for scripts, its log written to a file, as a script that keeps
// it has it: the null device here.
void CommandLineCheck(benchmark::State& state) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE null =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    SetStdHandle(STD_OUTPUT_HANDLE, null);
    ConsoleCheck check;
    const std::string address = serverWaiting(state.range(0)).url();
    for (auto _ : state)
        if (check.Run(address) != ExitStatus::NewVersion)
            state.SkipWithError("the check for scripts found no newer version");
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    ::CloseHandle(null);
}

BENCHMARK(PlainGet)->Apply(SingleChecks);
BENCHMARK(Check)->Apply(SingleChecks);
BENCHMARK(CommandLineCheck)->Apply(SingleChecks);

} // namespace

BENCHMARK_MAIN();
