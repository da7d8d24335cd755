// What the check adds to its transfer: the time from the click to the last
// suggestion line, beside a plain blocking libcurl GET of the same address in
// the same process, against a loopback server that waits before it answers; the
// same check of a file signed with minisign, verified with the publisher's key;
// and --check's, from its start to its exit status, its log written out. Each
// run is a single check, and the cases take turns (bench/Alternated.h): 300
// runs by default, against a server that waits 20 ms, then one that answers
// at once.
#include "background/CommandLine.h"
#include "bench/Alternated.h"
#include "tests/support/Minisign.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"
#include "unix/console/ConsoleCheck.h"
#include "unix/ui/Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <string>

namespace {

const std::string kFile =
    "[update]<ver>9.0.0.0</ver><date>2026-01-01</date><url>http://e/x</url>[/update]";

// A server's script: it waits before it answers with the file. The server is
// kept across runs: every run fetches the same address, as a user's checks do.
ScriptedServer::Script waitingThenAnswering(std::int64_t delayMs, std::string file) {
    return [delayMs, file = std::move(file)](int socket, ScriptedServer& self) {
        ScriptedServer::readRequest(socket);
        self.waitForStop(std::chrono::milliseconds(delayMs));
        ScriptedServer::send(socket, ScriptedServer::response("200 OK", file));
    };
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

bool plainGet(const std::string& url) {
    std::string body;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    const bool fetched = curl_easy_perform(easy) == CURLE_OK && body == kFile;
    curl_easy_cleanup(easy);
    return fetched;
}

// The cases against servers that wait delayMs; false when one failed.
bool runAgainst(std::int64_t delayMs, int runs, const Publisher& publisher) {
    ScriptedServer plain(waitingThenAnswering(delayMs, kFile));
    ScriptedServer signedServer(waitingThenAnswering(delayMs, publisher.signedFile));
    const std::string url = plain.url();
    // The check as a build without keys makes it.
    TForm1 form;
    form.PublisherKeys.clear();
    form.LabeledEdit5->setText(QString::fromStdString(url));
    // The signature is accepted at the first check of the address; every later
    // check reads that, and writes nothing.
    TForm1 signedForm;
    signedForm.PublisherKeys = ParsePublicKeys(publisher.publicKey).value();
    signedForm.LabeledEdit5->setText(QString::fromStdString(signedServer.url()));
    std::FILE* output = std::fopen("/dev/null", "w");
    // --check's, through the library, for a build without keys.
    const ProgramConfig program;
    uc_config config = program.Config;
    config.public_keys = nullptr;
    ConsoleCheck console(config, output);

    std::vector<TAlternatedCase> cases = {
        {"a plain libcurl GET", [&] { return plainGet(url); }},
        {"the check",
         [&] {
             form.Button1Click();
             return form.Memo1->toPlainText().endsWith("Download New File");
         }},
        {"the signed check",
         [&] {
             signedForm.Button1Click();
             const QString log = signedForm.Memo1->toPlainText();
             return log.contains("Signature Verified") && log.endsWith("Download New File");
         }},
        {"the check for scripts (--check)",
         [&] { return console.Run(url) == ExitStatus::NewVersion; }},
    };
    std::printf("-- a server that waits %lld ms, %d runs of each\n",
                static_cast<long long>(delayMs), runs);
    const bool ran = RunAlternated(cases, runs);
    std::fclose(output);
    if (ran)
        PrintMedians(cases);
    return ran;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C");
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 300;
    if (runs < 1)
        return 2;
    const Publisher publisher;
    for (const std::int64_t delayMs : {20, 0})
        if (!runAgainst(delayMs, runs, publisher))
            return 1;
}
