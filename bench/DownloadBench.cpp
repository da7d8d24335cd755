// Downloading a release of 256 MiB from a loopback server: the program's
// verified download (through its engine, hashed as it arrives, written to a
// temporary file that is kept once the hash matches) beside a plain libcurl
// GET of the same file to disk followed by `openssl dgst -sha256` of it, the
// fastest SHA-256 on the machine. The two take turns, run after run
// (bench/Alternated.h), 5 runs of each by default. The
// download's peak resident memory above what the program held before it is
// printed too.
#include "bench/Alternated.h"
#include "bench/ReleaseServer.h"
#include "unix/ui/Unit1.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <fstream>
#include <string>
#include <vector>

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

bool PlainGetThenOpensslDigest(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, server().url().c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &toFile);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
    const CURLcode result = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    const bool written = std::fclose(file) == 0;
    const bool hashed =
        result == CURLE_OK && written &&
        std::system(("openssl dgst -sha256 '" + path + "' >/dev/null").c_str()) == 0;
    std::remove(path.c_str());
    return hashed;
}

// The window with a downloads folder of the benchmark's own.
class DownloadWindow {
public:
    DownloadWindow() {
        QDir().mkpath(downloads_);
        std::ofstream(QDir(config_.path()).filePath("user-dirs.dirs").toStdString())
            << "XDG_DOWNLOAD_DIR=\"" << downloads_.toStdString() << "\"\n";
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        form_.PublisherKeys.clear();
        form_.NewInfo.URL = server().url();
        form_.NewInfo.File = TReleaseFile{server().sha256(), server().size()};
        form_.LabeledEdit2->setText(QString::fromStdString(form_.NewInfo.URL));
    }

    bool Download() {
        resetPeakMemory();
        const long before = statusKiB("VmRSS:");
        form_.SpeedButton1Click();
        while (form_.Downloading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        peakAboveMiB_ = std::max(peakAboveMiB_, (statusKiB("VmHWM:") - before) / 1024.0);
        return QFile::remove(QDir(downloads_).filePath("release.bin"));
    }

    double PeakAboveMiB() const { return peakAboveMiB_; }

private:
    const QTemporaryDir config_;
    const QString downloads_ = QDir(config_.path()).filePath("Downloads");
    TForm1 form_{[](const QUrl&) {}};
    double peakAboveMiB_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const QTemporaryDir scratch;
    const std::string plainPath = QDir(scratch.path()).filePath("release.bin").toStdString();
    DownloadWindow window;
    std::vector<TAlternatedCase> cases = {
        {"plain GET to disk, then openssl dgst -sha256",
         [&] { return PlainGetThenOpensslDigest(plainPath); }},
        {"the verified download", [&] { return window.Download(); }},
    };
    if (runs < 1 || !RunAlternated(cases, runs))
        return 1;
    PrintMedians(cases);
    std::printf("the download's peak memory above the program's before: %.1f MiB\n",
                window.PeakAboveMiB());
}
