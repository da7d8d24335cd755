// What the check adds to its transfer: the time from the click to the last
// suggestion line, beside a plain blocking libcurl GET of the same address in
// the same process, against a loopback server that waits before it answers; the
// same check of a file signed with minisign, verified with the publisher's key;
// and --check's, from its start to its exit status, its log written out.
#include "background/CommandLine.h"
#include "bench/SingleChecks.h"
#include "tests/support/Minisign.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"
#include "unix/console/ConsoleCheck.h"
#include "unix/ui/Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <curl/curl.h>
#include <map>
#include <memory>
#include <string>

namespace {

const std::string kFile =
    "[update]<ver>9.0.0.0</ver><date>2026-01-01</date><url>http://e/x</url>[/update]";

// One server for each delay and file, kept across runs: every run fetches the
// same address, as a user's checks do.
ScriptedServer& serverWaiting(std::int64_t delayMs, const std::string& file = kFile) {
    static std::map<std::pair<std::int64_t, std::string>, std::unique_ptr<ScriptedServer>> servers;
    auto& server = servers[{delayMs, file}];
    if (!server)
        server =
            std::make_unique<ScriptedServer>([delayMs, file](int socket, ScriptedServer& self) {
                ScriptedServer::readRequest(socket);
                self.waitForStop(std::chrono::milliseconds(delayMs));
                ScriptedServer::send(socket, ScriptedServer::response("200 OK", file));
            });
    return *server;
}

// A throwaway key pair made with minisign, kFile signed with it, and a scratch
// folder for the settings that keep the newest signature.
struct Publisher {
    QTemporaryDir config;
    ScopedEnvironment configHome{"XDG_CONFIG_HOME", config.path().toStdString()};
    Minisign minisign;
    std::string publicKey = minisign.makeKeys("publisher");
    std::string signedFile = minisign.sign("publisher", kFile);
};

std::size_t keep(char* data, std::size_t, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, count);
    return count;
}

void PlainGet(benchmark::State& state) {
    const std::string url = serverWaiting(state.range(0)).url();
    for (auto _ : state) {
        std::string body;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(easy) != CURLE_OK || body != kFile)
            state.SkipWithError("the plain GET failed");
        curl_easy_cleanup(easy);
    }
}

void Check(benchmark::State& state) {
    TForm1 form;
    // The check as a build without keys makes it.
    form.PublisherKeys.clear();
    form.LabeledEdit5->setText(QString::fromStdString(serverWaiting(state.range(0)).url()));
    for (auto _ : state) {
        form.Button1Click();
        if (!form.Memo1->toPlainText().endsWith("Download New File"))
            state.SkipWithError("the check failed");
    }
}

// The signature was accepted at the first check of the address; every later
// check reads that, and writes nothing.
void SignedCheck(benchmark::State& state) {
    static Publisher publisher;
    ScriptedServer& server = serverWaiting(state.range(0), publisher.signedFile);
    TForm1 form;
    form.PublisherKeys = ParsePublicKeys(publisher.publicKey).value();
    form.LabeledEdit5->setText(QString::fromStdString(server.url()));
    for (auto _ : state) {
        form.Button1Click();
        if (!form.Memo1->toPlainText().contains("Signature Verified") ||
            !form.Memo1->toPlainText().endsWith("Download New File"))
            state.SkipWithError("the signed check failed");
    }
}

void CommandLineCheck(benchmark::State& state) {
    std::FILE* output = std::fopen("/dev/null", "w");
    ConsoleCheck check(output);
    check.PublisherKeys.clear();
    const std::string url = serverWaiting(state.range(0)).url();
    for (auto _ : state)
        if (check.Run(url) != ExitStatus::NewVersion)
            state.SkipWithError("the check failed");
    std::fclose(output);
}

BENCHMARK(PlainGet)->Apply(SingleChecks);
BENCHMARK(Check)->Apply(SingleChecks);
BENCHMARK(SignedCheck)->Apply(SingleChecks);
BENCHMARK(CommandLineCheck)->Apply(SingleChecks);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
