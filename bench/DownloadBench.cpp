// Downloading a release of 256 MiB from a loopback server: the program's
// verified download (through its engine, hashed as it arrives, written to a
// temporary file that is kept once the hash matches) beside a plain libcurl
// GET of the same file to disk followed by sha256sum of it. The download's
// peak resident memory above what the program held before it is a counter.
#include "bench/ReleaseServer.h"
#include "unix/ui/Unit1.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <fstream>
#include <string>

namespace {

constexpr std::uint64_t kMebibytes = 256;

ReleaseServer& server() {
    static ReleaseServer release(kMebibytes);
    return release;
}

// A kibibyte count of /proc/self/status.
long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field))
            return std::atol(line.c_str() + std::string_view(field).size());
    return 0;
}

// The peak resident memory starts again from what is resident now.
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::size_t toFile(char* data, std::size_t, std::size_t count, void* file) {
    return std::fwrite(data, 1, count, static_cast<std::FILE*>(file));
}

void PlainGetThenSha256sum(benchmark::State& state) {
    const QTemporaryDir folder;
    const std::string path = QDir(folder.path()).filePath("release.bin").toStdString();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, server().url().c_str());
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &toFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
        const CURLcode result = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        std::fclose(file);
        if (result != CURLE_OK || std::system(("sha256sum '" + path + "' >/dev/null").c_str()) != 0)
            state.SkipWithError("the plain GET failed");
        std::remove(path.c_str());
    }
}

void VerifiedDownload(benchmark::State& state) {
    // The downloads folder, as the desktop names it, is a scratch one.
    const QTemporaryDir config;
    const QString downloads = QDir(config.path()).filePath("Downloads");
    QDir().mkpath(downloads);
    std::ofstream(QDir(config.path()).filePath("user-dirs.dirs").toStdString())
        << "XDG_DOWNLOAD_DIR=\"" << downloads.toStdString() << "\"\n";
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    TForm1 form([](const QUrl&) {});
    form.PublisherKeys.clear();
    form.NewInfo.URL = server().url();
    form.NewInfo.File = TReleaseFile{server().sha256(), server().size()};
    form.LabeledEdit2->setText(QString::fromStdString(form.NewInfo.URL));
    double peakAbove = 0;
    for (auto _ : state) {
        resetPeakMemory();
        const long before = statusKiB("VmRSS:");
        form.SpeedButton1Click();
        while (form.Downloading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        peakAbove = std::max(peakAbove, (statusKiB("VmHWM:") - before) / 1024.0);
        const QString kept = QDir(downloads).filePath("release.bin");
        if (!QFile::remove(kept))
            state.SkipWithError("the download was not verified");
    }
    state.counters["peak_MiB_above_before"] = peakAbove;
}

BENCHMARK(PlainGetThenSha256sum)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VerifiedDownload)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
