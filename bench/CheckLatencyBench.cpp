// What the check adds to its transfer: the time from the click to the last
// suggestion line, beside a plain blocking libcurl GET of the same address in
// the same process, against a loopback server that waits before it answers.
#include "tests/support/ScriptedServer.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>
#include <chrono>
#include <curl/curl.h>
#include <memory>
#include <string>

namespace {

const std::string kFile =
    "[update]<ver>9.0.0.0</ver><date>2026-01-01</date><url>http://e/x</url>[/update]";

std::unique_ptr<ScriptedServer> serverWaiting(std::chrono::milliseconds delay) {
    return std::make_unique<ScriptedServer>([delay](int socket, ScriptedServer& server) {
        ScriptedServer::readRequest(socket);
        server.waitForStop(delay);
        ScriptedServer::send(socket, ScriptedServer::response("200 OK", kFile));
    });
}

std::size_t keep(char* data, std::size_t, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, count);
    return count;
}

void PlainGet(benchmark::State& state) {
    const auto server = serverWaiting(std::chrono::milliseconds(state.range(0)));
    const std::string url = server->url();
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
    const auto server = serverWaiting(std::chrono::milliseconds(state.range(0)));
    TForm1 form;
    form.LabeledEdit5->setText(QString::fromStdString(server->url()));
    for (auto _ : state) {
        form.Button1Click();
        if (!form.Memo1->toPlainText().endsWith("Download New File"))
            state.SkipWithError("the check failed");
    }
}

// Each run alone, many runs, so the median is of single checks.
void configure(benchmark::internal::Benchmark* bench) {
    bench->Arg(20)->Arg(0)->Iterations(1)->Repetitions(300)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMillisecond);
    bench->ArgName("server_delay_ms");
}

BENCHMARK(PlainGet)->Apply(configure);
BENCHMARK(Check)->Apply(configure);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
