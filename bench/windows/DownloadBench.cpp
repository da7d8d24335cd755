// Downloading a release of 256 MiB from a loopback server on Windows: the
// program's verified download (WinHTTP, hashed as it arrives, written to a
// temporary file that is kept once the hash matches) beside a plain blocking
// WinHTTP GET of the same file to disk followed by the file's SHA-256, read
// back as sha256sum reads it. The two take turns, run after run
// (bench/Alternated.h), 3 runs of each by default. The process's peak working
// set after the download, above what it held before, is printed too: Windows
// keeps the peak, so that nothing samples it while the download runs.
//
// Winsock's header, which the server includes, comes before windows.h.
#include "bench/ReleaseServer.h"
//
#include "bench/Alternated.h"
#include "windows/Text.h"
#include "windows/ui/Unit1.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <psapi.h>
#include <winhttp.h>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMebibytes = 256;

ReleaseServer& server() {
    static ReleaseServer release(kMebibytes);
    return release;
}

const fs::path& scratch() {
    static const fs::path folder = [] {
        const fs::path made =
            fs::temp_directory_path() / ("download-bench-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

struct CloseHandle {
    void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, CloseHandle>;

bool plainGetToFile(const fs::path& path) {
    const Handle session{WinHttpOpen(L"bench", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)};
    const Handle connection{WinHttpConnect(session.get(), L"127.0.0.1", server().port(), 0)};
    const Handle request{WinHttpOpenRequest(connection.get(), L"GET", L"/release.bin", L"HTTP/1.0",
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0)};
    if (!request ||
        !WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr))
        return false;
    std::ofstream file(path, std::ios::binary);
    std::string buffer(128 * 1024, '\0');
    DWORD read = 0;
    while (
        WinHttpReadData(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read) &&
        read > 0)
        file.write(buffer.data(), read);
    return static_cast<bool>(file);
}

std::string sha256Of(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string buffer(1 << 20, '\0');
    TSha256 hash;
    while (file.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
           file.gcount() > 0)
        hash.Update(std::string_view(buffer.data(), static_cast<std::size_t>(file.gcount())));
    return hash.HexDigest();
}

bool plainGetThenSha256() {
    const fs::path path = scratch() / "plain.bin";
    const bool fetched = plainGetToFile(path) && sha256Of(path) == server().sha256();
    fs::remove(path);
    return fetched;
}

PROCESS_MEMORY_COUNTERS memory() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

// The window with a downloads folder of the benchmark's own.
class BenchForm : public TForm1 {
public:
    BenchForm() : TForm1([](HWND, const std::wstring&) {}, {L"Software\\UpdateCheckerBench"}) {}

protected:
    std::wstring DownloadsFolder() const override { return scratch().wstring(); }
};

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    if (runs < 1)
        return 2;
    BenchForm form;
    form.PublisherKeys.clear();
    form.NewInfo.URL = server().url();
    form.NewInfo.File = TReleaseFile{server().sha256(), server().size()};
    SetWindowTextW(form.LabeledEdit2, Widen(form.NewInfo.URL).c_str());
    double peakAbove = 0;
    std::vector<TAlternatedCase> cases = {
        {"a plain WinHTTP GET to disk, then its SHA-256", plainGetThenSha256},
        {"the verified download",
         [&] {
             const std::size_t before = memory().WorkingSetSize;
             form.SpeedButton1Click();
             MSG message;
             while (form.Downloading() && GetMessageW(&message, nullptr, 0, 0) > 0) {
                 TranslateMessage(&message);
                 DispatchMessageW(&message);
             }
             // The process's peak, which may be older than the download: at
             // most too high, and asking costs nothing while it runs.
             const std::size_t peak = memory().PeakWorkingSetSize;
             peakAbove = std::max(peakAbove, static_cast<double>(peak - before) / (1 << 20));
             return fs::remove(scratch() / "release.bin");
         }},
    };
    if (!RunAlternated(cases, runs))
        return 1;
    PrintMedians(cases);
    std::printf("the download's peak working set above the program's before: %.1f MiB\n",
                peakAbove);
}
