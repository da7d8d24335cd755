// What the check adds to its transfer on Windows: the time from the click to
// the last suggestion line, and of the check for scripts (--check) from its
// start to its exit status, its log written out, beside a plain blocking
// WinHTTP GET of the same address in the same process, against a loopback
// server that waits before it answers. Each run is a single check, and the
// cases take turns (bench/Alternated.h): 300 runs by default, against a server
// that waits 20 ms, then one that answers at once.
//
// Winsock's header, which the server includes, comes before windows.h.
#include "tests/support/ScriptedServer.h"
//
#include "background/CommandLine.h"
#include "bench/Alternated.h"
#include "tests/support/windows/CheckUnderTest.h"
#include "windows/console/ConsoleCheck.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <winhttp.h>

namespace {

const std::string kFile =
    "[update]<ver>9.0.0.0</ver><date>01/01/2026</date><url>http://e/x</url>[/update]";

// A server's script: it waits before it answers with the file. The server is
// kept across runs: every run fetches the same address, as a user's checks do.
ScriptedServer::Script waitingThenAnswering(std::int64_t delayMs) {
    return [delayMs](ScriptedServer::Socket socket, ScriptedServer& self) {
        ScriptedServer::readRequest(socket);
        self.waitForStop(std::chrono::milliseconds(delayMs));
        ScriptedServer::send(socket, ScriptedServer::response("200 OK", kFile));
    };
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

// The cases against a server that waits delayMs; false when one failed.
bool runAgainst(std::int64_t delayMs, int runs) {
    ScriptedServer server(waitingThenAnswering(delayMs));
    CheckUnderTest check;
    check.address = server.url();
    // The check for scripts writes its log to a file, as a script that keeps
    // it has it: the null device here, and the medians to standard output.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE null =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ConsoleCheck console;
    const auto toNull = [&](auto run) {
        SetStdHandle(STD_OUTPUT_HANDLE, null);
        const bool ran = run();
        SetStdHandle(STD_OUTPUT_HANDLE, output);
        return ran;
    };

    std::vector<TAlternatedCase> cases = {
        {"a plain WinHTTP GET", [&] { return plainGet(server.port()) == kFile; }},
        {"the check",
         [&] {
             check.Button1Click();
             return !check.log.empty() && check.log.back() == "Download New File";
         }},
        {"the check for scripts (--check)",
         [&] {
             return toNull([&] { return console.Run(server.url()) == ExitStatus::NewVersion; });
         }},
    };
    std::printf("-- a server that waits %lld ms, %d runs of each\n",
                static_cast<long long>(delayMs), runs);
    const bool ran = RunAlternated(cases, runs);
    ::CloseHandle(null);
    if (ran)
        PrintMedians(cases);
    return ran;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 300;
    if (runs < 1)
        return 2;
    for (const std::int64_t delayMs : {20, 0})
        if (!runAgainst(delayMs, runs))
            return 1;
}
