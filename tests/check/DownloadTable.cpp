#include "tests/check/DownloadTable.h"

#include "tests/support/CheckLogLines.h"
#include "trust/Sha256.h"

#include <sstream>

using namespace std::chrono_literals;

namespace {

using namespace checklines;
using TOpened = DownloadCase::TOpened;
using TMidway = DownloadCase::TMidway;

const Lines kVerified{"Begin Download ...", "Download Verified", "File:{file}"};
const Lines kNotVerified{"Begin Download ...", "Download Not Verified"};
const Lines kFailed{"Begin Download ...", "Download Failed"};

std::string sha256(const std::string& bytes) {
    TSha256 hash;
    hash.Update(bytes);
    return hash.HexDigest();
}

// The <sha256> and <size> elements of the table's release.
std::string releaseElements() {
    return "<sha256>" + sha256(ReleaseBytes()) + "</sha256><size>" +
           std::to_string(ReleaseBytes().size()) + "</size>";
}

std::string updateFile(const std::string& url, const std::string& elements) {
    return "[update]<ver>9.0.0.0</ver><date>01/01/2026</date><url>" + url + "</url>" + elements +
           "[/update]";
}

// How the release is served, once its request has been read.
using Serve = std::function<void(ScriptedServer::Socket, ScriptedServer&, const std::string&)>;

Serve answering(std::string head, std::string body) {
    return [head = std::move(head), body = std::move(body)](ScriptedServer::Socket socket,
                                                            ScriptedServer&, const std::string&) {
        ScriptedServer::send(socket, head + body);
    };
}

std::string headWithLength(std::size_t length) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

Serve whole(std::string bytes) {
    std::string head = headWithLength(bytes.size());
    return answering(std::move(head), std::move(bytes));
}

// Without a length, so that only the bytes themselves can be counted.
Serve untilClosed(std::string bytes) {
    return answering("HTTP/1.0 200 OK\r\n\r\n", std::move(bytes));
}

Serve halfThen(bool reset) {
    return [reset](ScriptedServer::Socket socket, ScriptedServer& server, const std::string&) {
        const std::string& bytes = ReleaseBytes();
        ScriptedServer::send(socket,
                             headWithLength(bytes.size()) + bytes.substr(0, bytes.size() / 2));
        if (reset)
            ScriptedServer::reset(socket);
        else
            server.waitForStop(20s);
    };
}

// The publisher's server: the update-information file at /update.txt, whose
// section names `path` on this server with `elements`; anything else is the
// release, served by `serve`.
CheckScenario publisher(const std::string& path, Serve serve,
                        std::string elements = releaseElements()) {
    return ScriptedScenario([path, serve, elements](ScriptedServer::Socket socket,
                                                    ScriptedServer& server) {
        const std::string request = ScriptedServer::readRequest(socket);
        if (request.starts_with("GET /update.txt "))
            ScriptedServer::send(
                socket, ScriptedServer::response("200 OK", updateFile(server.url(path), elements)));
        else
            serve(socket, server, request);
    });
}

CheckScenario publisher(const std::string& path) {
    return publisher(path, whole(ReleaseBytes()));
}

DownloadCase row(std::string name, std::function<CheckScenario()> servers, Lines log) {
    DownloadCase made;
    made.name = std::move(name);
    made.servers = std::move(servers);
    made.log = std::move(log);
    return made;
}

DownloadCase verifiedAs(std::string name, std::string path, std::string kept) {
    DownloadCase made = row(
        std::move(name), [path] { return publisher(path); }, kVerified);
    made.kept = {kept};
    made.verified = kept;
    made.opened = TOpened::TheFile;
    return made;
}

} // namespace

const std::string& ReleaseBytes() {
    static const std::string bytes = [] {
        std::string release(300 * 1024, '\0');
        for (std::size_t i = 0; i < release.size(); ++i)
            release[i] = static_cast<char>((i * 31 + i / 7) & 0xFF);
        return release;
    }();
    return bytes;
}

const std::vector<DownloadCase>& DownloadCases() {
    static const std::vector<DownloadCase> cases = [] {
        std::vector<DownloadCase> rows{
            verifiedAs("the right file", "/setup.exe", "setup.exe"),
            row(
                "one byte changed",
                [] {
                    std::string changed = ReleaseBytes();
                    changed[changed.size() / 3] ^= 1;
                    return publisher("/setup.exe", whole(changed));
                },
                kNotVerified),
            row(
                "one byte more than the size",
                [] { return publisher("/setup.exe", untilClosed(ReleaseBytes() + "x")); },
                kNotVerified),
            row(
                "one byte fewer",
                [] {
                    return publisher("/setup.exe", untilClosed(ReleaseBytes().substr(
                                                       0, ReleaseBytes().size() - 1)));
                },
                kNotVerified),
            row(
                "a Content-Length other than the size",
                [] {
                    return publisher(
                        "/setup.exe",
                        answering(headWithLength(ReleaseBytes().size() + 10), ReleaseBytes()));
                },
                kNotVerified),
            row(
                "a stall", [] { return publisher("/setup.exe", halfThen(false)); }, kFailed),
            row(
                "a connection reset half-way",
                [] { return publisher("/setup.exe", halfThen(true)); }, kFailed),
        };

        DownloadCase redirected = verifiedAs("a redirect followed", "/setup.exe", "setup.exe");
        redirected.servers = [] {
            return publisher("/setup.exe", [](ScriptedServer::Socket socket, ScriptedServer&,
                                              const std::string& request) {
                ScriptedServer::send(
                    socket, request.starts_with("GET /moved/")
                                ? headWithLength(ReleaseBytes().size()) + ReleaseBytes()
                                : ScriptedServer::response("302 Found", "",
                                                           "Location: /moved/setup.exe\r\n"));
            });
        };
        redirected.log = {"Begin Download ...", "Redirected to {server}/moved/setup.exe",
                          "Download Verified", "File:{file}"};
        rows.push_back(redirected);

        // The server is given the user and password; the log shows the
        // address without them.
        DownloadCase password = verifiedAs("a password in a redirect", "/setup.exe", "setup.exe");
        password.servers = [] {
            return publisher("/setup.exe", [](ScriptedServer::Socket socket, ScriptedServer& server,
                                              const std::string& request) {
                std::string moved = server.url("/moved/setup.exe");
                moved.insert(moved.find("//") + 2, "user:secret@");
                const bool authorized =
                    request.find("\r\nAuthorization: Basic dXNlcjpzZWNyZXQ=\r\n") !=
                    std::string::npos;
                ScriptedServer::send(
                    socket,
                    !request.starts_with("GET /moved/")
                        ? ScriptedServer::response("302 Found", "", "Location: " + moved + "\r\n")
                    : authorized ? headWithLength(ReleaseBytes().size()) + ReleaseBytes()
                                 : ScriptedServer::response("401 Unauthorized", ""));
            });
        };
        password.log = {"Begin Download ...", "Redirected to {server}/moved/setup.exe",
                        "Download Verified", "File:{file}"};
        password.secret = "secret";
        rows.push_back(password);

        rows.push_back(row(
            "https to http refused",
            [] {
                CheckScenario scenario;
                scenario.tls = std::make_unique<TlsServer>(
                    "good",
                    std::map<std::string, std::string>{
                        {"setup.exe",
                         "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:9/setup.exe\r\n\r\n"}});
                const std::string url = scenario.tls->url("setup.exe");
                scenario.plain = std::make_unique<ScriptedServer>(
                    [url](ScriptedServer::Socket socket, ScriptedServer&) {
                        ScriptedServer::readRequest(socket);
                        ScriptedServer::send(
                            socket,
                            ScriptedServer::response("200 OK", updateFile(url, releaseElements())));
                    });
                scenario.address = scenario.plain->url();
                return scenario;
            },
            kFailed));

        DownloadCase cancelled =
            row("cancel half-way", [] { return publisher("/setup.exe", halfThen(false)); },
                {"Begin Download ...", "Download Cancelled"});
        cancelled.midway = TMidway::Cancel;
        rows.push_back(cancelled);

        DownloadCase closed =
            row("the window closed half-way",
                [] { return publisher("/setup.exe", halfThen(false)); }, {"Begin Download ..."});
        closed.midway = TMidway::CloseTheWindow;
        rows.push_back(closed);

        DownloadCase exists = verifiedAs("a name that exists", "/setup.exe", "setup (1).exe");
        exists.existing = {"setup.exe"};
        exists.kept = {"setup (1).exe", "setup.exe"};
        rows.push_back(exists);

        rows.push_back(verifiedAs("a name that climbs folders", "/..%2F..%2Fx.exe", "_.._x.exe"));
        rows.push_back(verifiedAs("a device's name", "/con.exe", "_con.exe"));
        rows.push_back(verifiedAs("a NUL in the name", "/a%00b.exe", "a_b.exe"));
        rows.push_back(verifiedAs("only dots", "/%2E%2E", "download"));
        rows.push_back(verifiedAs("an address ending in a slash", "/releases/", "download"));

        DownloadCase edited =
            row("a field edited after the check", [] { return publisher("/setup.exe"); }, {});
        edited.editedField = "https://www.example.com/other.exe";
        edited.opened = TOpened::TheAddress;
        rows.push_back(edited);

        DownloadCase hashWithoutSize =
            row("a section with a hash and no size",
                [] {
                    return publisher("/setup.exe", whole(ReleaseBytes()),
                                     "<sha256>" + sha256(ReleaseBytes()) + "</sha256>");
                },
                {});
        hashWithoutSize.checkFails = true;
        rows.push_back(hashWithoutSize);

        DownloadCase shortHash = row(
            "a hash of 63 digits",
            [] {
                return publisher("/setup.exe", whole(ReleaseBytes()),
                                 "<sha256>" + sha256(ReleaseBytes()).substr(1) + "</sha256><size>" +
                                     std::to_string(ReleaseBytes().size()) + "</size>");
            },
            {});
        shortHash.checkFails = true;
        rows.push_back(shortHash);
        return rows;
    }();
    return cases;
}
