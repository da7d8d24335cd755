/*
 * Builds the table of download cases that a test elsewhere runs, and the release bytes they share.
 * Each row pairs a function that makes the servers, or names an address, with the log lines
 * expected, the names expected in the folder and what may be opened. The servers are made when a
 * row's function is called, not when the table is built, and the scenario it returns holds them.
 * Small builders produce the common shapes, and rows that differ in one respect copy such a row
 * and change the fields concerned. Both the release and the table are built once, on first use.
 */
#include "tests/check/DownloadTable.h"

#include "tests/support/CheckLogLines.h"
#include "tests/support/Nginx.h"
#include "tests/support/SignedRelease.h"
#include "trust/Sha256.h"

#include <sstream>

using namespace std::chrono_literals;

namespace {

using namespace checklines;
using TOpened = DownloadCase::TOpened;
using TMidway = DownloadCase::TMidway;
using TFault = DownloadCase::TFault;
using TFolder = DownloadCase::TFolder;

// Expected when the update-information file came over plain http at any step. It is also the one
// reason given when the release came over http too, as in the rows made by keptAs.
const std::string kHashOverHttp = "Not Opened: the release's hash came over plain http without "
                                  "the publisher's signature";
// Expected only when the hash itself came over https and the release did not, so the hash can be
// believed but the policy still withholds opening.
const std::string kFileOverHttp =
    "Not Opened: the file came over plain http without the publisher's signature";

// What the log says once the file is kept: opened when nothing is said against it.
Lines kept(const std::string& notOpened = {}) {
    // An empty reason selects the two lines of a file that is opened. Any other text selects
    // "Download Complete" and is itself the last line.
    if (notOpened.empty())
        return {"Download Verified", "File:{file}"};
    // The {file} mark stands for a path that is not known while the table is built.
    return {"Download Complete", "File:{file}", notOpened};
}

// No reason and no file line follow, whether the bytes, their number or the declared length was
// wrong. The rows that use this cannot tell from the log which of the checks refused the file.
const Lines kNotVerified{"Begin Download ...", "Download Not Verified"};

Lines failed(const std::string& reason) {
    return {"Begin Download ...", "Download Failed", "Reason: " + reason};
}

std::string sha256(const std::string& bytes) {
    TSha256 hash;
    hash.Update(bytes);
    return hash.HexDigest();
}

// The <sha256> and <size> elements of the table's release.
std::string releaseElements() {
    // Both values are computed from the bytes that are served, so a change to ReleaseBytes() needs
    // no change here.
    return "<sha256>" + sha256(ReleaseBytes()) + "</sha256><size>" +
           std::to_string(ReleaseBytes().size()) + "</size>";
}

// The address is put in as it stands, without escaping or checking. The rows at the table's end
// rely on this to get a byte that is not UTF-8, and a NUL, into the file.
std::string updateFile(const std::string& url, const std::string& elements) {
    return "[update]<ver>9.0.0.0</ver><date>01/01/2026</date><url>" + url + "</url>" + elements +
           "[/update]";
}

// How the release is served, once its request has been read.
using Serve = std::function<void(ScriptedServer::Socket, ScriptedServer&, const std::string&)>;

// The returned function owns its copies of head and body, because it runs on a request, long after
// the row's own strings have gone. It sends the same answer each time and ignores the request.
Serve answering(std::string head, std::string body) {
    return [head = std::move(head), body = std::move(body)](ScriptedServer::Socket socket,
                                                            ScriptedServer&, const std::string&) {
        ScriptedServer::send(socket, head + body);
    };
}

// Takes a number rather than the body, so that a row can declare a length its body does not have.
std::string headWithLength(std::size_t length) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

// A response whose length is declared: over TLS, WinHTTP under Wine waited
// for ever for the end of a body that only the server's close would end.
std::string withLength(const std::string& body) {
    return headWithLength(body.size()) + body;
}

Serve whole(std::string bytes) {
    // The head is made in its own statement because the order in which arguments are evaluated is
    // not fixed: with both in one call, the bytes could be moved away first and the declared
    // length would be 0.
    std::string head = headWithLength(bytes.size());
    return answering(std::move(head), std::move(bytes));
}

// Without a length, so that only the bytes themselves can be counted.
Serve untilClosed(std::string bytes) {
    return answering("HTTP/1.0 200 OK\r\n\r\n", std::move(bytes));
}

// Declares the full 307200 bytes and sends the first 153600, so the client knows that more is due
// and cannot take the half for the whole.
Serve halfThen(bool reset) {
    return [reset](ScriptedServer::Socket socket, ScriptedServer& server, const std::string&) {
        const std::string& bytes = ReleaseBytes();
        ScriptedServer::send(socket,
                             headWithLength(bytes.size()) + bytes.substr(0, bytes.size() / 2));
        // A reset ends the connection at once. Otherwise the connection stays open and silent, and
        // the 20 seconds have to outlast the client's own limit: closing sooner would turn the
        // stall into a response cut short.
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
    // Path, serve and elements are captured by value, since the handler outlives this call. The
    // address in the update-information file is asked of the server on each request, when the
    // server is running and its address is known.
    return ScriptedScenario([path, serve, elements](ScriptedServer::Socket socket,
                                                    ScriptedServer& server) {
        const std::string request = ScriptedServer::readRequest(socket);
        // The blank after the path makes this match that path alone and not a longer one that
        // begins with it. A request for the release, redirected or not, goes to serve.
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

// Sets what a row cannot do without. The other fields keep the defaults of DownloadCase, and the
// callers set those in which their row differs.
DownloadCase row(std::string name, std::function<CheckScenario()> servers, Lines log) {
    DownloadCase made;
    made.name = std::move(name);
    made.servers = std::move(servers);
    made.log = std::move(log);
    return made;
}

// The release kept as `name` and not opened: it came over plain http, and
// nobody signed its hash.
DownloadCase keptAs(std::string title, std::string path, std::string name) {
    // The path is captured by value because the lambda runs when the row does. Callers may replace
    // servers and log afterwards and keep the expected names.
    DownloadCase made = row(
        std::move(title), [path] { return publisher(path); },
        Lines{"Begin Download ..."} + kept(kHashOverHttp));
    made.kept = {name};
    made.verified = name;
    return made;
}

// The release served whole at setup.exe, the update-information file naming it
// at update.txt, both by one https server.
std::unique_ptr<TlsServer> httpsPublisher() {
    auto server = std::make_unique<TlsServer>(
        "good", std::map<std::string, std::string>{{"setup.exe", withLength(ReleaseBytes())}});
    // Added after the server is made, because its text contains the server's own address. Names
    // are given to this server without a leading slash, unlike the paths of the plain one.
    server->serve("update.txt",
                  withLength(updateFile(server->url("setup.exe"), releaseElements())));
    return server;
}

// A check whose update-information file is asked for at a plain http address
// that redirects it to `to`.
std::unique_ptr<ScriptedServer> redirectingTo(const std::string& to) {
    // The answer does not depend on the path asked for, so the scenario can use the server's bare
    // address.
    return std::make_unique<ScriptedServer>([to](ScriptedServer::Socket socket, ScriptedServer&) {
        ScriptedServer::readRequest(socket);
        ScriptedServer::send(socket,
                             ScriptedServer::response("302 Found", "", "Location: " + to + "\r\n"));
    });
}

// After a check that failed, the field is empty, and the button says so.
const Lines kEmptyField{"Download Address Not Opened",
                        "Reason: the \"Program Update URL\" field is empty"};

// For addresses that make the check itself fail: no download begins, and the only lines expected
// are those of the button pressed on an empty field.
DownloadCase checkFails(std::string title, std::string path) {
    DownloadCase made = row(
        std::move(title), [path] { return publisher(path); }, kEmptyField);
    made.checkFails = true;
    return made;
}

} // namespace

// The bytes are computed, so they are the same in each run and for each caller. The i / 7 term
// keeps them from repeating every 256 bytes: byte 0 is 0, while byte 256 is (7936 + 36) & 0xFF =
// 36. A block written twice or in the wrong place therefore shows in the hash.
const std::string& ReleaseBytes() {
    static const std::string bytes = [] {
        std::string release(300 * 1024, '\0');
        for (std::size_t i = 0; i < release.size(); ++i)
            release[i] = static_cast<char>((i * 31 + i / 7) & 0xFF);
        return release;
    }();
    return bytes;
}

// The rows copy strings and line lists defined at the top of this file, so the first call has to
// come after those have been initialised, not from another file's static initialiser. The
// reference stays valid until the program ends.
const std::vector<DownloadCase>& DownloadCases() {
    static const std::vector<DownloadCase> cases = [] {
        std::vector<DownloadCase> rows{
            keptAs("the right file, unsigned, over http", "/setup.exe", "setup.exe"),
            row(
                "one byte changed",
                [] {
                    std::string changed = ReleaseBytes();
                    // Flipping the lowest bit is certain to change the byte, and the length stays
                    // 307200, so only the hash can tell the difference.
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
                    // Sends 307199 bytes with no length declared, so the close looks like an
                    // ordinary end of the body and nothing in the http exchange says that a byte
                    // is missing.
                    return publisher("/setup.exe", untilClosed(ReleaseBytes().substr(
                                                       0, ReleaseBytes().size() - 1)));
                },
                kNotVerified),
            row(
                "a Content-Length other than the size",
                [] {
                    // The body is the right one, and only the declared length is wrong, 307210 in
                    // place of 307200. The row expects a refusal as not verified, not a lost
                    // connection.
                    return publisher(
                        "/setup.exe",
                        answering(headWithLength(ReleaseBytes().size() + 10), ReleaseBytes()));
                },
                kNotVerified),
            row(
                "a stall", [] { return publisher("/setup.exe", halfThen(false)); },
                failed("the server did not answer in time")),
            row(
                "a connection reset half-way",
                [] { return publisher("/setup.exe", halfThen(true)); },
                failed("the connection was lost")),
            row(
                "an error from the server",
                [] {
                    // The response is already complete with its head and text, so the body passed
                    // along is empty.
                    return publisher(
                        "/setup.exe",
                        answering(ScriptedServer::response("404 Not Found", "not here"), ""));
                },
                failed("the server answered with an error (status 404)")),
        };

        DownloadCase redirected = keptAs("a redirect followed", "/setup.exe", "setup.exe");
        // Replaces the server that keptAs set up. The expected name stays, as the last part of the
        // path is setup.exe before and after the redirect.
        redirected.servers = [] {
            return publisher("/setup.exe", [](ScriptedServer::Socket socket, ScriptedServer&,
                                              const std::string& request) {
                // One function serves both requests: the first, for /setup.exe, gets the redirect,
                // and the one it leads to gets the release. Testing for /moved/ is what keeps the
                // redirect from going round for ever.
                ScriptedServer::send(
                    socket, request.starts_with("GET /moved/")
                                ? headWithLength(ReleaseBytes().size()) + ReleaseBytes()
                                : ScriptedServer::response("302 Found", "",
                                                           "Location: /moved/setup.exe\r\n"));
            });
        };
        // {server} stands for the server's address, which is known only once the row's server
        // runs. The relative Location is expected in the log as a full address.
        redirected.log = Lines{"Begin Download ...", "Redirected to {server}/moved/setup.exe"} +
                         kept(kHashOverHttp);
        rows.push_back(redirected);

        // The hash is believed through the publisher's key, whatever carried
        // the file: the release on the tests' nginx, signed with minisign.
        DownloadCase signedHash = row(
            "a signed hash, over http",
            [] { return AddressScenario(nginxUrl("/signed/update.txt")); },
            Lines{"Begin Download ..."} + kept());
        // The key and the release's bytes come from the signed release, not from ReleaseBytes(),
        // so they have to be set together with the address that serves it.
        signedHash.publicKey = signedrelease::PublicKey;
        signedHash.release = signedrelease::Bytes;
        signedHash.kept = {"release.bin"};
        signedHash.verified = "release.bin";
        signedHash.opened = TOpened::TheFile;
        rows.push_back(signedHash);

        DownloadCase https = row(
            "https for both files",
            [] {
                CheckScenario scenario;
                scenario.tls = httpsPublisher();
                scenario.address = scenario.tls->url("update.txt");
                return scenario;
            },
            Lines{"Begin Download ..."} + kept());
        // Nothing is said against a file when both it and its hash came over https, so this row
        // expects it to be opened. The rows copied from this one below inherit these fields and
        // must reset those that no longer hold.
        https.kept = {"setup.exe"};
        https.verified = "setup.exe";
        https.opened = TOpened::TheFile;
        rows.push_back(https);

        // Whoever answered the first request could have sent the check anywhere.
        DownloadCase upgraded = https;
        upgraded.name = "update information at an http address redirected to https";
        upgraded.servers = [] {
            CheckScenario scenario;
            // The https server comes first because the redirect needs its address. The scenario
            // holds both, so that both live as long as the row runs.
            scenario.tls = httpsPublisher();
            scenario.plain = redirectingTo(scenario.tls->url("update.txt"));
            scenario.address = scenario.plain->url();
            return scenario;
        };
        upgraded.log = Lines{"Begin Download ..."} + kept(kHashOverHttp);
        // The file is still verified and kept under the name copied from the https row; only
        // opening it is withheld.
        upgraded.opened = TOpened::Nothing;
        rows.push_back(upgraded);

        DownloadCase httpRelease = https;
        httpRelease.name = "update information over https, the release over http";
        httpRelease.servers = [] {
            CheckScenario scenario;
            // Made before the https server, whose update-information file has to name this one's
            // address.
            scenario.plain = std::make_unique<ScriptedServer>(
                [](ScriptedServer::Socket socket, ScriptedServer& server) {
                    ScriptedServer::readRequest(socket);
                    // Builds the answer and calls it at once. The empty request is enough, because
                    // whole() does not look at it.
                    whole(ReleaseBytes())(socket, server, {});
                });
            scenario.tls = std::make_unique<TlsServer>(
                "good", std::map<std::string, std::string>{
                            {"update.txt", withLength(updateFile(scenario.plain->url("/setup.exe"),
                                                                 releaseElements()))}});
            scenario.address = scenario.tls->url("update.txt");
            return scenario;
        };
        httpRelease.log = Lines{"Begin Download ..."} + kept(kFileOverHttp);
        httpRelease.opened = TOpened::Nothing;
        rows.push_back(httpRelease);
        // The server is given the user and password; the log shows the
        // address without them.
        DownloadCase password = keptAs("a password in a redirect", "/setup.exe", "setup.exe");
        password.servers = [] {
            return publisher("/setup.exe", [](ScriptedServer::Socket socket, ScriptedServer& server,
                                              const std::string& request) {
                // The user and password go in directly after the two slashes, where a URL carries
                // them.
                std::string moved = server.url("/moved/setup.exe");
                moved.insert(moved.find("//") + 2, "user:secret@");
                // The release is given only to a request that carries the credentials of the
                // redirect's address. Without them the answer is 401, and the row fails, so it
                // also proves that they were sent on and not just left out of the log.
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
        password.log = Lines{"Begin Download ...", "Redirected to {server}/moved/setup.exe"} +
                       kept(kHashOverHttp);
        // The text that must not turn up in what the row shows; the expected redirect line above
        // has the address without it.
        password.secret = "secret";
        rows.push_back(password);

        rows.push_back(row(
            "https to http refused",
            [] {
                CheckScenario scenario;
                // Nothing has to listen at the address in this redirect: the row expects the
                // download to stop before it is asked for.
                scenario.tls = std::make_unique<TlsServer>(
                    "good",
                    std::map<std::string, std::string>{
                        {"setup.exe",
                         "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:9/setup.exe\r\n\r\n"}});
                // Copied into a string of its own, so that the handler below does not refer to the
                // scenario, which is returned from this function.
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
            failed("the server sent the download to an address that is not followed")));

        // The server stalls after half the release, so there is a lasting midpoint at which to
        // cancel. The cancellation has to come before the client's time limit, which would log a
        // failure instead.
        DownloadCase cancelled =
            row("cancel half-way", [] { return publisher("/setup.exe", halfThen(false)); },
                {"Begin Download ...", "Download Cancelled"});
        cancelled.midway = TMidway::Cancel;
        rows.push_back(cancelled);

        // Only the first line is expected: a window that is closed logs no end of the download.
        DownloadCase closed =
            row("the window closed half-way",
                [] { return publisher("/setup.exe", halfThen(false)); }, {"Begin Download ..."});
        closed.midway = TMidway::CloseTheWindow;
        rows.push_back(closed);

        DownloadCase exists = keptAs("a name that exists", "/setup.exe", "setup (1).exe");
        exists.existing = {"setup.exe"};
        // Lists all that is expected in the folder, the file that was there before included. The
        // names stand in byte order, the blank of " (1)" before the dot.
        exists.kept = {"setup (1).exe", "setup.exe"};
        rows.push_back(exists);

        // The number goes before the whole of .tar.gz: x (1).tar.gz, not x.tar (1).gz.
        DownloadCase archive = keptAs("an archive's name that exists", "/x.tar.gz", "x (1).tar.gz");
        archive.existing = {"x.tar.gz"};
        archive.kept = {"x (1).tar.gz", "x.tar.gz"};
        rows.push_back(archive);

        // The escaped slashes belong to the name and do not divide the path. Decoded it is
        // ../../x.exe; with each slash made an underscore and the leading dots dropped, _.._x.exe
        // is left.
        rows.push_back(keptAs("a name that climbs folders", "/..%2F..%2Fx.exe", "_.._x.exe"));
        // Windows reserves names such as CON whatever extension follows, so an underscore in front
        // makes it an ordinary file name.
        rows.push_back(keptAs("a device's name", "/con.exe", "_con.exe"));
        // The blank before the dot does not hide the device's name from Windows, so the row
        // expects the underscore here too, with the blank kept.
        rows.push_back(keptAs("a device's name before a blank", "/con%20.exe", "_con .exe"));
        // Windows counts the superscript digits one to three as digits in COM and LPT names. The
        // escaped bytes are the UTF-8 form of the superscript one.
        rows.push_back(
            keptAs("a device's name with a superscript", "/COM%C2%B9.exe", "_COM\xC2\xB9.exe"));
        // The NUL becomes an underscore; left in, it would end the name early for a function that
        // takes a C string.
        rows.push_back(keptAs("a NUL in the name", "/a%00b.exe", "a_b.exe"));
        // The override makes the text after it read backwards, so that a name can seem to end in
        // another extension. It is dropped, not replaced by an underscore.
        rows.push_back(keptAs("a right-to-left override in the name", "/setup%E2%80%AEtxt.exe",
                              "setuptxt.exe"));
        // A byte order mark and a zero-width space, both dropped, since two names that differ only
        // in them look the same.
        rows.push_back(
            keptAs("marks that show nothing", "/%EF%BB%BFset%E2%80%8Bup.exe", "setup.exe"));
        // Each of the two bytes that cannot be decoded becomes one underscore.
        rows.push_back(keptAs("bytes that are not UTF-8", "/%FF%FEa.exe", "__a.exe"));
        // Decoded, the name ends in a dot, a blank and a dot. Windows drops such endings itself,
        // so the name kept would differ from the name asked for.
        rows.push_back(keptAs("trailing dots and blanks", "/setup.exe.%20.", "setup.exe"));
        // As long as a name in an address of 255 bytes can be.
        std::string longName = "a";
        // Each turn adds one letter of two bytes, so the name is 1 + 220 bytes, and 225 with .exe.
        for (int i = 0; i < 110; ++i)
            longName += "\xC3\xBC";
        std::string cutName = "a";
        // What is left of it is 1 + 194 bytes, and 199 with .exe. The cut falls between letters,
        // never inside one, and the extension survives it.
        for (int i = 0; i < 97; ++i)
            cutName += "\xC3\xBC";
        rows.push_back(keptAs("a long name", "/" + longName + ".exe", cutName + ".exe"));
        // Decoded, this is the name of the parent folder. Nothing is left once the dots are
        // dropped, so the fallback name is used.
        rows.push_back(keptAs("only dots", "/%2E%2E", "download"));
        // The part after the last slash is empty, so the name is the same fallback.
        rows.push_back(keptAs("an address ending in a slash", "/releases/", "download"));
        // Nothing under the name is replaced or written through.
        DownloadCase dangling =
            keptAs("a dangling link under the name", "/setup.exe", "setup (1).exe");
        // The flag says whether the link dangles. The name counts as taken even though no file can
        // be reached through it, hence the (1).
        dangling.links = {{"setup.exe", true}};
        rows.push_back(dangling);

        DownloadCase linked =
            keptAs("a link to the user's file under the name", "/setup.exe", "setup (1).exe");
        linked.links = {{"setup.exe", false}};
        // Here the link leads to a file, so its name is expected in the folder beside the new one.
        linked.kept = {"setup (1).exe", "setup.exe"};
        rows.push_back(linked);

        // Another file reached by the path that the log would show, and the
        // desktop open: the release would be opened, but this file is not it.
        // It stays where it was made and kept, in the folder that had the
        // name when the download began.
        const auto replaced = [&https](std::string name, TFolder folder, TFault fault) {
            // Starts from the https row, whose file would be opened, so that the folder's change
            // is the only thing that can hold it back.
            DownloadCase made = https;
            made.name = std::move(name);
            // No file line is expected, because the path would show the reader another file than
            // the one verified.
            made.log = {"Begin Download ...", "Download Complete",
                        "Not Opened: the downloads folder changed during the download"};
            made.folder = folder;
            made.fault = fault;
            made.existing = {"setup.exe"};
            made.kept = {"setup.exe"};
            // Emptied because the name no longer leads to the verified bytes, and looking there
            // would compare the wrong file.
            made.verified.clear();
            made.opened = TOpened::Nothing;
            return made;
        };
        rows.push_back(
            replaced("the downloads folder renamed and another put in its place half-way",
                     TFolder::Made, TFault::FolderReplacedHalfWay));
        rows.push_back(replaced("the downloads folder renamed and another put in its place once "
                                "the file is kept",
                                TFolder::Made, TFault::FolderReplacedOnceKept));
        rows.push_back(replaced("a downloads folder that is a link, re-pointed half-way",
                                TFolder::ALink, TFault::FolderReplacedHalfWay));
        rows.push_back(
            replaced("a downloads folder that is a link, re-pointed once the file is kept",
                     TFolder::ALink, TFault::FolderReplacedOnceKept));

        DownloadCase appears = keptAs("a file that appears under the name during the download",
                                      "/setup.exe", "setup (1).exe");
        // With the fault set below, this file is not there when the download begins but turns up
        // while it runs, so a name chosen at the start has to be chosen again.
        appears.existing = {"setup.exe"};
        appears.fault = TFault::FilesAppearDuringTheDownload;
        appears.kept = {"setup (1).exe", "setup.exe"};
        rows.push_back(appears);

        // The disk and the folder fail: nothing is left in the folder.
        const auto disk = [](std::string name, std::string reason) {
            // The server delivers the whole release correctly, so the failure can come only from
            // the fault or folder that the caller sets on the row.
            return row(
                std::move(name), [] { return publisher("/setup.exe"); }, failed(reason));
        };
        DownloadCase full = disk("the disk full half-way", "the disk is full");
        full.fault = TFault::DiskFullHalfWay;
        rows.push_back(full);
        DownloadCase writeFails = disk("a write that fails", "the disk could not write the file");
        writeFails.fault = TFault::WriteFails;
        rows.push_back(writeFails);
        DownloadCase closeFails = disk("a close that fails", "the disk could not write the file");
        closeFails.fault = TFault::CloseFails;
        rows.push_back(closeFails);
        DownloadCase missing =
            disk("a missing downloads folder", "the downloads folder does not exist");
        missing.folder = TFolder::Missing;
        rows.push_back(missing);
        DownloadCase readOnly =
            disk("a read-only downloads folder", "the downloads folder cannot be written");
        readOnly.folder = TFolder::ReadOnly;
        rows.push_back(readOnly);
        DownloadCase aFile =
            disk("a file in the downloads folder's place", "the downloads folder is not a folder");
        aFile.folder = TFolder::AFile;
        rows.push_back(aFile);

        // A write that never returns: the disk's limit ends the download, and
        // so do Cancel and closing the window, at once.
        DownloadCase hung = disk("a hung write", "the disk did not answer in time");
        hung.fault = TFault::WriteHangs;
        rows.push_back(hung);
        DownloadCase hungCancelled =
            row("a hung write cancelled", [] { return publisher("/setup.exe"); },
                {"Begin Download ...", "Download Cancelled"});
        // The fault and the step half-way act together: the cancellation has to take effect while
        // the write is still hanging, without the disk's time limit being logged.
        hungCancelled.fault = TFault::WriteHangs;
        hungCancelled.midway = TMidway::Cancel;
        rows.push_back(hungCancelled);
        DownloadCase hungClosed =
            row("a hung write and the window closed", [] { return publisher("/setup.exe"); },
                {"Begin Download ..."});
        hungClosed.fault = TFault::WriteHangs;
        hungClosed.midway = TMidway::CloseTheWindow;
        rows.push_back(hungClosed);

        // The hash belongs to the address the check found, not to one typed in later. The row
        // therefore expects no download lines, and the edited address itself to be opened.
        DownloadCase edited =
            row("a field edited after the check", [] { return publisher("/setup.exe"); }, {});
        edited.editedField = "https://www.example.com/other.exe";
        edited.opened = TOpened::TheAddress;
        rows.push_back(edited);

        DownloadCase hashWithoutSize = row(
            "a section with a hash and no size",
            [] {
                // Passes its own elements in place of the default ones, with the right hash, so
                // that the missing size is the only thing wrong.
                return publisher("/setup.exe", whole(ReleaseBytes()),
                                 "<sha256>" + sha256(ReleaseBytes()) + "</sha256>");
            },
            kEmptyField);
        hashWithoutSize.checkFails = true;
        rows.push_back(hashWithoutSize);

        DownloadCase shortHash = row(
            "a hash of 63 digits",
            [] {
                // Dropping the first digit leaves 63 of the 64, while the size stays right, so the
                // length of the hash alone has to make the check fail.
                return publisher("/setup.exe", whole(ReleaseBytes()),
                                 "<sha256>" + sha256(ReleaseBytes()).substr(1) + "</sha256><size>" +
                                     std::to_string(ReleaseBytes().size()) + "</size>");
            },
            kEmptyField);
        shortHash.checkFails = true;
        rows.push_back(shortHash);

        // The field could not show the address as the file has it: nothing
        // may go to the browser in the verified download's place.
        rows.push_back(checkFails("an address that is not UTF-8", "/setup\xFF.exe"));
        // The length is given because a string made from the literal alone would end at the NUL:
        // /setup is 6 bytes, the NUL 1 and .exe 4, together 11.
        rows.push_back(checkFails("a NUL in the address", std::string("/setup\0.exe", 11)));
        return rows;
    }();
    return cases;
}
