#include "tests/check/FailureTable.h"

#include "tests/support/CheckLogLines.h"
#include "tests/support/Nginx.h"

namespace {

using namespace checklines;
using enum THTTPFailure;

CheckScenario onNginx(const char* path) {
    std::string url = nginxUrl(path);
    return AddressScenario(url.replace(url.find("127.0.0.1"), 9, "localhost"));
}

std::string updateFile(const std::string& section) {
    return "Releases\n[update]\n" + section + "\n[/update]\n";
}

ScriptedServer::Script answering(const std::string& body) {
    return scripts::answer("200 OK", body);
}

const Lines kNewer =
    Lines{"Host Resolved"} + kCompleted +
    analysed("9.2.0.1", "15/03/2026", "http://127.0.0.1/downloads/update-checker-9.2.0.1.tar.gz");

} // namespace

const std::vector<CheckCase>& FailureCases() {
    static const std::vector<CheckCase> cases{
        {"newer version", [] { return onNginx("/update-newer.txt"); }, kNewer, None},
        {"same version", [] { return onNginx("/update-same.txt"); },
         Lines{"Host Resolved"} + kCompleted +
             analysed("1.0.0.0", "01/12/2026",
                      "http://127.0.0.1/downloads/update-checker-1.0.0.0.tar.gz", false),
         None},
        {"older version", [] { return onNginx("/update-older.txt"); },
         Lines{"Host Resolved"} + kCompleted +
             analysed("0.9.5.12", "30/06/2025",
                      "http://127.0.0.1/downloads/update-checker-0.9.5.12.tar.gz", false),
         None},
        {"numeric host", [] { return AddressScenario(nginxUrl("/update-newer.txt")); },
         Lines(kNewer.begin() + 1, kNewer.end()), None},
        {"numeric IPv6 host",
         [] {
             return ScriptedScenario(
                 answering(updateFile("<ver>9.2.0.1</ver><date>15/03/2026</date><url>u</url>")),
                 ScriptedServer::Loopback::IPv6);
         },
         kCompleted + analysed("9.2.0.1", "15/03/2026", "u"), None},
        {"404 with its page", [] { return onNginx("/missing.txt"); },
         Lines{"Host Resolved", "Connected", "Disconnected"} + kNotFound, None},
        {"empty address", [] { return AddressScenario(""); }, kTryAgain, BadAddress},
        {"port not a number", [] { return AddressScenario("http://localhost:8o/update.txt"); },
         kTryAgain, BadAddress},
        {"unresolvable host", [] { return AddressScenario("http://update.invalid/update.txt"); },
         Lines{"Disconnected"} + kTryAgain, NameNotFound},
        {"connection refused",
         [] {
             CheckScenario scenario;
             scenario.refused = std::make_unique<RefusedPort>();
             scenario.address =
                 "http://localhost:" + std::to_string(scenario.refused->port()) + "/update.txt";
             return scenario;
         },
         Lines{"Host Resolved", "Connection Failed", "Disconnected"} + kTryAgain, ConnectFailed},
        {"error status",
         [] {
             return ScriptedScenario(
                 scripts::answer("500 Internal Server Error", "<h1>Error</h1>"));
         },
         Lines{"Connected", "Disconnected"} + kNotFound, None},
        {"no section",
         [] { return ScriptedScenario(answering("[other]<ver>2.0.0.0</ver>[/other]")); },
         kCompleted + kNotFound, None},
        {"bad version",
         [] {
             return ScriptedScenario(
                 answering(updateFile("<ver>2.0.0</ver><date>01/02/2026</date>")));
         },
         kCompleted + kNotConverted, None},
        {"bad date",
         [] {
             return ScriptedScenario(
                 answering(updateFile("<ver>2.0.0.0</ver><date>31/02/2026</date>")));
         },
         kCompleted + kNotConverted, None},
        {"release notes",
         [] {
             return ScriptedScenario(answering(
                 updateFile("<ver>9.2.0.1</ver><date>15/03/2026</date><url>u</url>\r\n<notes>\r\n"
                            "Faster checks. \r\n\r\nD\xC3\xA9tails\r\nFound New Version\r\n"
                            "</notes>")));
         },
         kCompleted + Lines{"", "Begin Analyse ...", "Version:9.2.0.1", "Date:15/03/2026", "URL:u",
                            "Notes:Faster checks.", "  ", "  D\xC3\xA9tails", "  Found New Version",
                            "Analyse Success", "", "Suggestion ...", "Found New Version",
                            "Download New File"},
         None},
        {"release notes not UTF-8",
         [] {
             return ScriptedScenario(answering(updateFile(
                 "<ver>9.2.0.1</ver><date>15/03/2026</date><url>u</url><notes>Caf\xE9</notes>")));
         },
         kCompleted + kNotConverted, None},
        {"server never answers", [] { return ScriptedScenario(scripts::neverAnswer()); },
         Lines{"Connected", "Disconnected"} + kTryAgain, Stalled},
        {"body of several MiB",
         [] { return ScriptedScenario(answering(std::string(4 << 20, '['))); },
         Lines{"Connected", "Disconnected"} + kTryAgain, BodyTooLarge},
        {"server closes early",
         [] {
             return ScriptedScenario(
                 scripts::answer("200 OK", "[update]<ver>2.0", "Content-Length: 500\r\n"));
         },
         Lines{"Connected", "Disconnected"} + kTryAgain, ConnectionLost},
    };
    return cases;
}
