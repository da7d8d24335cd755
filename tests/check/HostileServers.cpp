#include "tests/check/HostileServers.h"

#include "tests/support/CheckLogLines.h"
#include "tests/support/Nginx.h"

#include <map>
#include <sstream>

using namespace std::chrono_literals;

namespace {

using namespace checklines;

HostileScenario plain(ScriptedServer::Script script,
                      ScriptedServer::Loopback loopback = ScriptedServer::Loopback::IPv4) {
    HostileScenario scenario{
        std::make_unique<ScriptedServer>(std::move(script), loopback), nullptr, {}};
    scenario.address = scenario.plain->url();
    return scenario;
}

HostileScenario tls(const std::string& certificate, const std::string& response) {
    HostileScenario scenario{
        nullptr,
        std::make_unique<TlsServer>(certificate,
                                    std::map<std::string, std::string>{{"update.txt", response}}),
        {}};
    scenario.address = scenario.tls->url("update.txt");
    return scenario;
}

HostileScenario address(std::string url) {
    return HostileScenario{nullptr, nullptr, std::move(url)};
}

ScriptedServer::Script sendThenHold(std::string bytes) {
    return [bytes](ScriptedServer::Socket socket, ScriptedServer& server) {
        ScriptedServer::readRequest(socket);
        ScriptedServer::send(socket, bytes);
        server.waitForStop(10s);
    };
}

std::string newerFile(const std::string& lineEnd = "") {
    return "[update]" + lineEnd + "<ver>9.0.0.0</ver>" + lineEnd + "<date>01/01/2026</date>" +
           lineEnd + "<url>http://e/x</url>" + lineEnd + "[/update]" + lineEnd;
}

// One chunk of a chunked body: its size in hexadecimal, then its bytes.
std::string chunk(const std::string& data) {
    std::ostringstream out;
    out << std::hex << data.size() << "\r\n" << data << "\r\n";
    return out.str();
}

const Lines kRefused = Lines{"Connected", "Disconnected"} + kTryAgain;
const Lines kTlsRefused = Lines{"Host Resolved", "Connection Failed", "Disconnected"} + kTryAgain;

const Lines kFound = analysed("9.0.0.0", "01/01/2026", "http://e/x");
const Lines kNginxFileFound =
    analysed("9.2.0.1", "15/03/2026", "http://127.0.0.1/downloads/update-checker-9.2.0.1.tar.gz");

Lines redirectLoop() {
    Lines loop;
    for (int i = 0; i < 5; ++i)
        loop = loop + Lines{"Connected", "Disconnected", "Redirected to {address}"};
    return loop + kRefused;
}

// Answers with the file only to a request that gives the user "updates" and
// the password "p@ss wörd", as Basic authentication; 401 otherwise.
ScriptedServer::Script answerToUpdatesUser() {
    return [](ScriptedServer::Socket socket, ScriptedServer&) {
        const bool authorized =
            ScriptedServer::readRequest(socket).find(
                "\r\nAuthorization: Basic dXBkYXRlczpwQHNzIHfDtnJk\r\n") != std::string::npos;
        ScriptedServer::send(socket, authorized ? ScriptedServer::response("200 OK", newerFile())
                                                : ScriptedServer::response("401 Unauthorized", ""));
    };
}

std::string withUser(std::string url, const std::string& userInfo) {
    return url.insert(url.find("://") + 3, userInfo + "@");
}

std::string onLocalhost(std::string url) {
    return url.replace(url.find("127.0.0.1"), 9, "localhost");
}

} // namespace

const std::vector<HostileCase>& HostileCases() {
    static const std::vector<HostileCase> cases{
        {"status line not HTTP",
         [] { return plain(scripts::sendRaw("SSH-2.0-OpenSSH_9.2\r\n" + newerFile())); }, kRefused,
         2},
        {"closes at once", [] { return plain([](ScriptedServer::Socket, ScriptedServer&) {}); },
         kRefused, 2},
        {"headers without an end",
         [] { return plain(sendThenHold("HTTP/1.0 200 OK\r\nServer: x\r\n")); }, kRefused, 3},
        {"header line of 1 MiB",
         [] {
             return plain(scripts::answer("200 OK", newerFile(),
                                          "X-Padding: " + std::string(1 << 20, 'a') + "\r\n"));
         },
         kRefused, 2},
        {"HTTP/1.0 without a length",
         [] { return plain(scripts::sendRaw("HTTP/1.0 200 OK\r\n\r\n" + newerFile())); },
         kCompleted + kFound, 2},
        {"chunked",
         [] {
             const std::string file = newerFile();
             return plain(scripts::sendRaw(
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                 chunk(file.substr(0, 20)) + chunk(file.substr(20)) + "0\r\n\r\n"));
         },
         kCompleted + kFound, 2},
        {"body with a BOM and CRLF lines",
         [] { return plain(scripts::answer("200 OK", "\xEF\xBB\xBF" + newerFile("\r\n"))); },
         kCompleted + kFound, 2},
        {"body with LF lines", [] { return plain(scripts::answer("200 OK", newerFile("\n"))); },
         kCompleted + kFound, 2},
        {"binary body with NUL",
         [] {
             return plain(scripts::answer("200 OK", std::string("\x89PNG\0\xff\x01", 7) +
                                                        newerFile() + std::string("\0\0", 2)));
         },
         kCompleted + kFound, 2},
        {"body stops mid-way and resets",
         [] {
             return plain([](ScriptedServer::Socket socket, ScriptedServer&) {
                 ScriptedServer::readRequest(socket);
                 ScriptedServer::send(
                     socket, "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n[update]<ver>");
                 ScriptedServer::reset(socket);
             });
         },
         kRefused, 2},
        {"endless body",
         [] {
             return plain([](ScriptedServer::Socket socket, ScriptedServer&) {
                 ScriptedServer::readRequest(socket);
                 ScriptedServer::send(socket, "HTTP/1.0 200 OK\r\n\r\n");
                 for (int i = 0; i < 40; ++i)
                     if (!ScriptedServer::send(socket, std::string(64 << 10, 'x')))
                         break;
             });
         },
         kRefused, 2},
        {"declared length beyond 1 MiB",
         [] {
             return plain(sendThenHold(
                 "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(2 << 20) + "\r\n\r\n"));
         },
         kRefused, 1},
        {"redirect loop",
         [] {
             return plain(
                 scripts::redirectTo("302 Found", [](ScriptedServer& self) { return self.url(); }));
         },
         redirectLoop(), 2},
        {"redirect to file:///etc/passwd",
         [] { return plain(scripts::answer("301 Moved", "", "Location: file:///etc/passwd\r\n")); },
         kRefused, 2},
        {"redirect followed",
         [] {
             return plain(scripts::answer("301 Moved", "",
                                          "Location: " + nginxUrl("/update-newer.txt") + "\r\n"));
         },
         Lines{"Connected", "Disconnected", "Redirected to " + nginxUrl("/update-newer.txt")} +
             kCompleted + kNginxFileFound,
         2},
        {"one byte a second",
         [] {
             return plain([](ScriptedServer::Socket socket, ScriptedServer& server) {
                 ScriptedServer::readRequest(socket);
                 ScriptedServer::send(socket, "HTTP/1.0 200 OK\r\n\r\n");
                 while (!server.waitForStop(1s) && ScriptedServer::send(socket, "x")) {
                 }
             });
         },
         kRefused, 5},
        {"IPv6 literal",
         [] {
             return plain(scripts::answer("200 OK", newerFile()), ScriptedServer::Loopback::IPv6);
         },
         kCompleted + kFound, 2},
        {"user and password in the address",
         [] {
             HostileScenario scenario = plain(answerToUpdatesUser());
             scenario.address = withUser(scenario.address, "updates:p%40ss%20w%C3%B6rd");
             return scenario;
         },
         kCompleted + kFound, 2},
        {"name to resolve", [] { return address(onLocalhost(nginxUrl("/update-newer.txt"))); },
         Lines{"Host Resolved"} + kCompleted + kNginxFileFound, 2},
        // With a length: Wine's TLS does not take the server's close_notify
        // for the end of a body, as Windows and libcurl do.
        {"https",
         [] {
             return tls("good", "HTTP/1.0 200 OK\r\nContent-Length: " +
                                    std::to_string(newerFile().size()) + "\r\n\r\n" + newerFile());
         },
         Lines{"Host Resolved"} + kCompleted + kFound, 3},
        {"redirect from https to http",
         [] {
             return tls("good", "HTTP/1.0 302 Found\r\nLocation: " + nginxUrl("/update-newer.txt") +
                                    "\r\n\r\n");
         },
         Lines{"Host Resolved", "Connected", "Disconnected"} + kTryAgain, 3},
        {"certificate for another host",
         [] { return tls("other-host", "HTTP/1.0 200 OK\r\n\r\n" + newerFile()); }, kTlsRefused, 3},
        {"expired certificate",
         [] { return tls("expired", "HTTP/1.0 200 OK\r\n\r\n" + newerFile()); }, kTlsRefused, 3},
        {"self-signed certificate",
         [] { return tls("self-signed", "HTTP/1.0 200 OK\r\n\r\n" + newerFile()); }, kTlsRefused,
         3},
    };
    return cases;
}
