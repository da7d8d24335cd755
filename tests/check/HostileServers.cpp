#include "tests/check/HostileServers.h"

#include "tests/support/CheckLogLines.h"
#include "tests/support/Nginx.h"

#include <map>
#include <sstream>

using namespace std::chrono_literals;

namespace {

using namespace checklines;

using enum THTTPFailure;

CheckScenario tls(const std::string& certificate, const std::string& response) {
    CheckScenario scenario;
    scenario.tls = std::make_unique<TlsServer>(
        certificate, std::map<std::string, std::string>{{"update.txt", response}});
    scenario.address = scenario.tls->url("update.txt");
    return scenario;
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

// Sends the body a few bytes at a time, a pause between them, until the
// client goes or the server stops.
ScriptedServer::Script trickle(std::string bytes, std::chrono::milliseconds pause) {
    return [bytes, pause](ScriptedServer::Socket socket, ScriptedServer& server) {
        ScriptedServer::readRequest(socket);
        ScriptedServer::send(socket, "HTTP/1.0 200 OK\r\n\r\n");
        while (!server.waitForStop(pause) && ScriptedServer::send(socket, bytes)) {
        }
    };
}

// Redirects to where `location` says, and answers the file only to the
// request line a browser would send for it, and with the headers given.
ScriptedServer::Script redirectAsBrowsersDo(std::function<std::string(ScriptedServer&)> location,
                                            std::string requestLine, std::string headers = "") {
    return [location, requestLine, headers](ScriptedServer::Socket socket, ScriptedServer& server) {
        const std::string request = ScriptedServer::readRequest(socket);
        if (request.starts_with("GET /update.txt "))
            ScriptedServer::send(
                socket, ScriptedServer::response("302 Found", "",
                                                 "Location: " + location(server) + "\r\n"));
        else if (request.starts_with(requestLine + "\r\n") &&
                 request.find(headers) != std::string::npos)
            ScriptedServer::send(socket, ScriptedServer::response("200 OK", newerFile()));
        else
            ScriptedServer::send(socket, ScriptedServer::response("404 Not Found", request));
    };
}

ScriptedServer::Script redirectAsBrowsersDo(std::string location, std::string requestLine) {
    return redirectAsBrowsersDo([location](ScriptedServer&) { return location; },
                                std::move(requestLine));
}

// The server's own address, "http://127.0.0.1:port", written otherwise.
std::function<std::string(ScriptedServer&)> serverAs(std::string before, std::string host,
                                                     std::string after) {
    return [before, host, after](ScriptedServer& server) {
        std::string address = server.url("");
        return address.replace(0, address.find(':', 5), before + host) + after;
    };
}

Lines redirectedTo(const std::string& path) {
    return Lines{"Connected", "Disconnected", "Redirected to {server}" + path} + kCompleted +
           kFound;
}

} // namespace

const std::vector<CheckCase>& HostileCases() {
    static const std::vector<CheckCase> cases{
        {"status line not HTTP",
         [] { return ScriptedScenario(scripts::sendRaw("SSH-2.0-OpenSSH_9.2\r\n" + newerFile())); },
         kRefused, NotHttp},
        {"closes at once",
         [] { return ScriptedScenario([](ScriptedServer::Socket, ScriptedServer&) {}); }, kRefused,
         ConnectionLost},
        {"headers without an end",
         [] { return ScriptedScenario(sendThenHold("HTTP/1.0 200 OK\r\nServer: x\r\n")); },
         kRefused, Stalled},
        {"header line of 1 MiB",
         [] {
             return ScriptedScenario(scripts::answer(
                 "200 OK", newerFile(), "X-Padding: " + std::string(1 << 20, 'a') + "\r\n"));
         },
         kRefused, HeadTooLarge},
        {"head of 70 KiB in short lines",
         [] {
             std::string lines;
             for (int i = 0; i < 1000; ++i)
                 lines +=
                     "X-Line-" + std::to_string(10000 + i) + ": " + std::string(56, 'a') + "\r\n";
             return ScriptedScenario(scripts::answer("200 OK", newerFile(), lines));
         },
         kRefused, HeadTooLarge},
        {"HTTP/1.0 without a length",
         [] { return ScriptedScenario(scripts::sendRaw("HTTP/1.0 200 OK\r\n\r\n" + newerFile())); },
         kCompleted + kFound, None},
        {"chunked",
         [] {
             const std::string file = newerFile();
             return ScriptedScenario(scripts::sendRaw(
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                 chunk(file.substr(0, 20)) + chunk(file.substr(20)) + "0\r\n\r\n"));
         },
         kCompleted + kFound, None},
        // The chunks frame the body, whatever the case of the coding's name:
        // the length beside them is no limit's concern.
        {"chunked in capitals, beside a length beyond 1 MiB",
         [] {
             const std::string file = newerFile();
             return ScriptedScenario(scripts::sendRaw(
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\nContent-Length: 99999999999\r\n"
                 "Connection: close\r\n\r\n" +
                 chunk(file) + "0\r\n\r\n"));
         },
         kCompleted + kFound, None},
        // libcurl would read the body to the last length and WinHTTP to
        // another: neither is surely the server's.
        {"two lengths, the file's last",
         [] {
             return ScriptedScenario(
                 scripts::sendRaw("HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: " +
                                  std::to_string(newerFile().size()) + "\r\n\r\n" + newerFile()));
         },
         kRefused, NotHttp},
        {"two lengths, the file's first",
         [] {
             return ScriptedScenario(scripts::sendRaw(
                 "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(newerFile().size()) +
                 "\r\nContent-Length: 5\r\n\r\n" + newerFile()));
         },
         kRefused, NotHttp},
        // libcurl undoes gzip and WinHTTP hands it over as it came.
        {"gzip in chunks",
         [] {
             return ScriptedScenario(scripts::sendRaw(
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\nConnection: "
                 "close\r\n\r\n" +
                 chunk(std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10)) + "0\r\n\r\n"));
         },
         kRefused, NotHttp},
        {"body with a BOM and CRLF lines",
         [] {
             return ScriptedScenario(scripts::answer("200 OK", "\xEF\xBB\xBF" + newerFile("\r\n")));
         },
         kCompleted + kFound, None},
        {"body with LF lines",
         [] { return ScriptedScenario(scripts::answer("200 OK", newerFile("\n"))); },
         kCompleted + kFound, None},
        {"binary body with NUL",
         [] {
             return ScriptedScenario(scripts::answer("200 OK", std::string("\x89PNG\0\xff\x01", 7) +
                                                                   newerFile() +
                                                                   std::string("\0\0", 2)));
         },
         kCompleted + kFound, None},
        {"body stops mid-way and resets",
         [] {
             return ScriptedScenario([](ScriptedServer::Socket socket, ScriptedServer&) {
                 ScriptedServer::readRequest(socket);
                 ScriptedServer::send(
                     socket, "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n[update]<ver>");
                 ScriptedServer::reset(socket);
             });
         },
         kRefused, ConnectionLost},
        {"endless body",
         [] {
             return ScriptedScenario([](ScriptedServer::Socket socket, ScriptedServer&) {
                 ScriptedServer::readRequest(socket);
                 ScriptedServer::send(socket, "HTTP/1.0 200 OK\r\n\r\n");
                 for (int i = 0; i < 40; ++i)
                     if (!ScriptedServer::send(socket, std::string(64 << 10, 'x')))
                         break;
             });
         },
         kRefused, BodyTooLarge},
        {"declared length beyond 1 MiB",
         [] {
             return ScriptedScenario(sendThenHold(
                 "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(2 << 20) + "\r\n\r\n"));
         },
         kRefused, BodyTooLarge},
        {"redirect loop",
         [] {
             return ScriptedScenario(
                 scripts::redirectTo("302 Found", [](ScriptedServer& self) { return self.url(); }));
         },
         redirectLoop(), TooManyRedirects},
        {"redirect to file:///etc/passwd",
         [] {
             return ScriptedScenario(
                 scripts::answer("301 Moved", "", "Location: file:///etc/passwd\r\n"));
         },
         kRefused, RedirectRefused},
        {"redirect followed",
         [] {
             return ScriptedScenario(scripts::answer(
                 "301 Moved", "", "Location: " + nginxUrl("/update-newer.txt") + "\r\n"));
         },
         Lines{"Connected", "Disconnected", "Redirected to " + nginxUrl("/update-newer.txt")} +
             kCompleted + kNginxFileFound,
         None},
        {"redirect to a path with a blank",
         [] {
             return ScriptedScenario(
                 redirectAsBrowsersDo("/new file.txt", "GET /new%20file.txt HTTP/1.0"));
         },
         redirectedTo("/new%20file.txt"), None},
        {"redirect to a path beyond ASCII",
         [] {
             return ScriptedScenario(redirectAsBrowsersDo("/\xC3\xBC"
                                                          "ber {1}.txt",
                                                          "GET /%C3%BCber%20%7B1%7D.txt HTTP/1.0"));
         },
         redirectedTo("/%C3%BCber%20%7B1%7D.txt"), None},
        {"redirect to escaped dot segments",
         [] {
             return ScriptedScenario(
                 redirectAsBrowsersDo("/a/%2e%2E/new.txt", "GET /new.txt HTTP/1.0"));
         },
         redirectedTo("/new.txt"), None},
        {"redirect through a backslash before an at sign",
         [] {
             return ScriptedScenario(
                 redirectAsBrowsersDo(serverAs("http://", "127.0.0.1", "\\@example.com/new.txt"),
                                      "GET /@example.com/new.txt HTTP/1.0"));
         },
         redirectedTo("/@example.com/new.txt"), None},
        {"redirect to the host in hexadecimal",
         [] {
             return ScriptedScenario(redirectAsBrowsersDo(serverAs("http://", "0x7f.1", "/new.txt"),
                                                          "GET /new.txt HTTP/1.0"));
         },
         redirectedTo("/new.txt"), None},
        {"redirect to a query of characters browsers keep",
         [] {
             return ScriptedScenario(redirectAsBrowsersDo(
                 "/new.txt?a|b^c`{}\\'\"", "GET /new.txt?a|b^c`{}\\%27%22 HTTP/1.0"));
         },
         redirectedTo("/new.txt?a|b^c`{}\\%27%22"), None},
        // The log shows the address without them; the server is given them.
        {"a password in a redirect",
         [] {
             return ScriptedScenario(redirectAsBrowsersDo(
                 serverAs("http://updates:secret@", "127.0.0.1", "/new.txt"),
                 "GET /new.txt HTTP/1.0", "\r\nAuthorization: Basic dXBkYXRlczpzZWNyZXQ=\r\n"));
         },
         redirectedTo("/new.txt"), None},
        {"four bytes a second", [] { return ScriptedScenario(trickle("xx", 500ms)); }, kRefused,
         TimedOut},
        {"one byte every three seconds", [] { return ScriptedScenario(trickle("x", 3s)); },
         kRefused, Stalled},
        {"IPv6 literal",
         [] {
             return ScriptedScenario(scripts::answer("200 OK", newerFile()),
                                     ScriptedServer::Loopback::IPv6);
         },
         kCompleted + kFound, None},
        {"user and password in the address",
         [] {
             CheckScenario scenario = ScriptedScenario(answerToUpdatesUser());
             scenario.address = withUser(scenario.address, "updates:p%40ss%20w%C3%B6rd");
             return scenario;
         },
         kCompleted + kFound, None},
        {"name to resolve",
         [] { return AddressScenario(onLocalhost(nginxUrl("/update-newer.txt"))); },
         Lines{"Host Resolved"} + kCompleted + kNginxFileFound, None},
        // With a length: Wine's TLS does not take the server's close_notify
        // for the end of a body, as Windows and libcurl do.
        {"https",
         [] {
             return tls("good", "HTTP/1.0 200 OK\r\nContent-Length: " +
                                    std::to_string(newerFile().size()) + "\r\n\r\n" + newerFile());
         },
         Lines{"Host Resolved"} + kCompleted + kFound, None},
        {"redirect from https to http",
         [] {
             return tls("good", "HTTP/1.0 302 Found\r\nLocation: " + nginxUrl("/update-newer.txt") +
                                    "\r\n\r\n");
         },
         Lines{"Host Resolved", "Connected", "Disconnected"} + kTryAgain, RedirectRefused},
        {"certificate for another host",
         [] { return tls("other-host", "HTTP/1.0 200 OK\r\n\r\n" + newerFile()); }, kTlsRefused,
         TlsFailed},
        {"expired certificate",
         [] { return tls("expired", "HTTP/1.0 200 OK\r\n\r\n" + newerFile()); }, kTlsRefused,
         TlsFailed},
        {"self-signed certificate",
         [] { return tls("self-signed", "HTTP/1.0 200 OK\r\n\r\n" + newerFile()); }, kTlsRefused,
         TlsFailed},
    };
    return cases;
}
