/*
 * Drives the HTTP component on libcurl against local servers and checks the body, the order of the
 * notifications and the kind of failure. RecordedHTTP joins the component to the test loop's
 * sockets, timer and wait, and appends each notification to its events. Get runs the loop and
 * returns or raises only when the transfer is over, so a test can read the results right after it.
 * Plain files come from nginx; scripted servers take over where a test has to decide what goes
 * over the connection and when.
 */
#include "check/NMHTTP.h"

#include "TestLoop.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TlsServer.h"
#include "unix/net/Curl.h"
#include "unix/net/CurlEngine.h"

#include <QElapsedTimer>
#include <atomic>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

// A component at report level 2, on libcurl in the tests' event loop, whose
// notifications are written down by name; it trusts the tests' authority, or
// the system's store.
class RecordedHTTP {
public:
    explicit RecordedHTTP(std::string authorities = TlsServer::authorityFile())
        : engine(testloop::Sockets(), std::move(authorities)) {
        http.ReportLevel = 2;
        // Short, so that a server that never answers fails its test in about a second.
        http.TimeOut.Stall = 1s;
        // These callbacks hold this, so the object has to stay where it was built.
        http.OnHostResolved = [this] { events.push_back("Host Resolved"); };
        http.OnConnect = [this] { events.push_back("Connected"); };
        http.OnConnectionFailed = [this] { events.push_back("Connection Failed"); };
        http.OnDisconnect = [this] { events.push_back("Disconnected"); };
        http.OnStatus = [this](const std::string& status) { events.push_back(status); };
        http.OnRedirect = [this](const std::string& url) {
            events.push_back("Redirected to " + url);
        };
    }

    // The order counts: http is built from the engine and the timer, so both stand before it and
    // are destroyed after it.
    CurlEngine engine;
    std::unique_ptr<TTimer> timer = testloop::Sockets().NewTimer();
    TNMHTTP http{engine, *timer, testloop::Wait()};
    Events events;
};

// The bytes on disk, to compare with what the server sent. A file that cannot be opened gives an
// empty string.
std::string wwwFile(const char* name) {
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/tests/www/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The address is numeric, so no lookup is reported before the connection.
TEST(NMHTTP, FetchesAFileFromAWebServer) {
    RecordedHTTP recorded;
    recorded.http.Get(nginxUrl("/update-newer.txt"));
    EXPECT_EQ(recorded.http.Body(), wwwFile("update-newer.txt"));
    EXPECT_EQ(recorded.events, (Events{"Connected", "Transaction Completed", "Disconnected"}));
}

TEST(NMHTTP, ReportsTheNameLookupOfAHostName) {
    RecordedHTTP recorded;
    std::string url = nginxUrl("/update-same.txt");
    // Puts a name in place of the nine characters of the numeric address. The server stays the
    // same and only the lookup is added.
    url.replace(url.find("127.0.0.1"), 9, "localhost");
    recorded.http.Get(url);
    EXPECT_EQ(recorded.http.Body(), wwwFile("update-same.txt"));
    EXPECT_EQ(recorded.events,
              (Events{"Host Resolved", "Connected", "Transaction Completed", "Disconnected"}));
}

// An IPv6 literal is an address already, so "Host Resolved" must be missing here as it is for
// 127.0.0.1.
TEST(NMHTTP, LooksUpNoNumericIPv6Address) {
    ScriptedServer server(scripts::answer("200 OK", "over IPv6"), ScriptedServer::Loopback::IPv6);
    RecordedHTTP recorded;
    recorded.http.Get(server.url());
    EXPECT_EQ(recorded.http.Body(), "over IPv6");
    EXPECT_EQ(recorded.events, (Events{"Connected", "Transaction Completed", "Disconnected"}));
}

// A server that offers to keep the connection gets it closed all the same, and
// the next GET makes a connection of its own.
TEST(NMHTTP, ClosesItsConnectionWhenTheTransferEnds) {
    // Declared before the server, whose script counts the closed connections in it.
    std::atomic<int> closed = 0;
    ScriptedServer server(scripts::answerKeepingAlive("kept?", closed, 3s));
    std::string url = server.url();
    url.replace(url.find("127.0.0.1"), 9, "localhost");
    RecordedHTTP recorded;
    const Events oneConnection{"Host Resolved", "Connected", "Transaction Completed",
                               "Disconnected"};
    for (int get = 1; get <= 2; ++get) {
        // Each GET is compared on its own. A second GET on a kept connection would lack the lookup
        // and the "Connected".
        recorded.events.clear();
        recorded.http.Get(url);
        EXPECT_EQ(recorded.http.Body(), "kept?");
        EXPECT_EQ(recorded.events, oneConnection) << "GET " << get;
    }
    QElapsedTimer clock;
    clock.start();
    // The server sees the close in its own time, perhaps after Get has returned, so the count is
    // polled. The loop ends as soon as both are counted, and ten seconds is only the bound for a
    // failing run.
    while (closed < 2 && clock.elapsed() < 10'000)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(server.connections(), 2);
}

// A 404 or 500 raises nothing and its page is the body. The only sign in the events is that
// "Transaction Completed" is missing.
TEST(NMHTTP, AnErrorStatusIsNoFailure) {
    RecordedHTTP recorded;
    recorded.http.Get(nginxUrl("/no-such-file.txt"));
    EXPECT_NE(recorded.http.Body().find("404 Not Found"), std::string::npos);
    EXPECT_EQ(recorded.events, (Events{"Connected", "Disconnected"}));

    ScriptedServer server(scripts::answer("500 Internal Server Error", "<h1>broken</h1>"));
    recorded.events.clear();
    recorded.http.Get(server.url());
    EXPECT_EQ(recorded.http.Body(), "<h1>broken</h1>");
    EXPECT_EQ(recorded.events, (Events{"Connected", "Disconnected"}));
}

// One way for a GET to fail, with the notifications that must come before the exception. The url
// is a function because a scripted server's address is known only once the server runs; it gets
// null where the case has no script.
struct FailureCase {
    const char* name;
    std::function<ScriptedServer::Script()> script; // empty: no server
    std::function<std::string(const ScriptedServer*)> url;
    Events events;
    THTTPFailure failure;
};

class NMHTTPFails : public testing::TestWithParam<FailureCase> {};

TEST_P(NMHTTPFails, RaisesAfterTheNotifications) {
    const FailureCase& c = GetParam();
    std::unique_ptr<ScriptedServer> server;
    if (c.script)
        server = std::make_unique<ScriptedServer>(c.script());
    RecordedHTTP recorded;
    EXPECT_THROW(recorded.http.Get(c.url(server.get())), EHTTPError);
    EXPECT_EQ(recorded.events, c.events);
    // Compared by name, so that a mismatch prints readable words.
    EXPECT_STREQ(FailureName(recorded.http.Failure()), FailureName(c.failure));
}

// Only for cases with a script, as it uses the server without asking whether there is one.
std::string served(const ScriptedServer* server) {
    return server->url();
}

// Lives as long as the program; its port is read when the case runs, not when the table is built.
const RefusedPort refused;

// The events show how far each case gets. A bad address is refused before anything is reported, a
// failed lookup gives only "Disconnected", and a refused connection gives "Connection Failed"
// before it. Whatever goes wrong after the connection stands gives "Connected" and "Disconnected",
// never "Transaction Completed".
INSTANTIATE_TEST_SUITE_P(
    Cases, NMHTTPFails,
    testing::Values(
        FailureCase{
            "EmptyAddress", {}, [](auto) { return std::string(); }, {}, THTTPFailure::BadAddress},
        FailureCase{"PortNotANumber",
                    {},
                    [](auto) { return std::string("http://127.0.0.1:8o/u.txt"); },
                    {},
                    THTTPFailure::BadAddress},
        FailureCase{"OtherScheme",
                    {},
                    [](auto) { return std::string("ftp://127.0.0.1/u.txt"); },
                    {},
                    THTTPFailure::BadAddress},
        FailureCase{"FileScheme",
                    {},
                    [](auto) { return std::string("file:///etc/passwd"); },
                    {},
                    THTTPFailure::BadAddress},
        FailureCase{"UnresolvableHost",
                    {},
                    [](auto) { return std::string("http://no-such-host.invalid/update.txt"); },
                    {"Disconnected"},
                    THTTPFailure::NameNotFound},
        FailureCase{
            "ConnectionRefused",
            {},
            [](auto) { return "http://127.0.0.1:" + std::to_string(refused.port()) + "/u.txt"; },
            {"Connection Failed", "Disconnected"},
            THTTPFailure::ConnectFailed},
        FailureCase{"NeverAnswers",
                    scripts::neverAnswer,
                    served,
                    {"Connected", "Disconnected"},
                    THTTPFailure::Stalled},
        FailureCase{"BodyOfSeveralMiB",
                    [] { return scripts::answer("200 OK", std::string(5 << 20, 'x')); },
                    served,
                    {"Connected", "Disconnected"},
                    THTTPFailure::BodyTooLarge},
        FailureCase{"BodyBeyondTheLimitWithoutLength",
                    [] {
                        return [](ScriptedServer::Socket socket, ScriptedServer&) {
                            ScriptedServer::readRequest(socket);
                            ScriptedServer::send(socket, "HTTP/1.0 200 OK\r\n\r\n");
                            // 40 pieces of 64 KiB are 2.5 MiB. With no length in the header, the
                            // excess can show only by counting what arrives. A failed send means
                            // the client has hung up, which ends the script early.
                            for (int i = 0; i < 40; ++i)
                                if (!ScriptedServer::send(socket, std::string(64 << 10, 'x')))
                                    break;
                        };
                    },
                    served,
                    {"Connected", "Disconnected"},
                    THTTPFailure::BodyTooLarge},
        // Refused on the header: the server sends no body, which a stall
        // would end as Stalled.
        FailureCase{"DeclaredLengthBeyondTheLimit",
                    [] {
                        return [](ScriptedServer::Socket socket, ScriptedServer& self) {
                            ScriptedServer::readRequest(socket);
                            // Declares 2 << 20, that is 2,097,152 bytes, and sends none of them.
                            ScriptedServer::send(socket, "HTTP/1.0 200 OK\r\nContent-Length: " +
                                                             std::to_string(2 << 20) + "\r\n\r\n");
                            // Keeps the connection open. Closing it here could end the transfer as
                            // a lost connection instead, as in ClosesEarly.
                            self.waitForStop(10s);
                        };
                    },
                    served,
                    {"Connected", "Disconnected"},
                    THTTPFailure::BodyTooLarge},
        FailureCase{
            "ClosesEarly",
            [] { return scripts::answer("200 OK", "[update]<ver>", "Content-Length: 1000\r\n"); },
            served,
            {"Connected", "Disconnected"},
            THTTPFailure::ConnectionLost},
        FailureCase{"NotHTTP",
                    [] { return scripts::sendRaw("SSH-2.0-OpenSSH_9.2\r\n"); },
                    served,
                    {"Connected", "Disconnected"},
                    THTTPFailure::NotHttp}),
    [](const auto& info) { return std::string(info.param.name); });

// The server answers only once the test's timer has fired ten times, which it
// can only do while the wait runs the event loop; a wait that held the loop
// would get its answer after ten seconds, with the timer not yet fired.
TEST(NMHTTP, KeepsTheEventLoopRunningWhileItWaits) {
    std::promise<void> ticked;
    // Shared, so that the script can hold a copy of its own and wait on it from the server's side.
    std::shared_future<void> tickedTenTimes = ticked.get_future().share();
    ScriptedServer server([tickedTenTimes](ScriptedServer::Socket socket, ScriptedServer&) {
        ScriptedServer::readRequest(socket);
        tickedTenTimes.wait_for(10s);
        ScriptedServer::send(socket, ScriptedServer::response("200 OK", "late"));
    });
    RecordedHTTP recorded;
    int ticks = 0;
    const std::unique_ptr<TTimer> ticker = testloop::Sockets().NewTimer();
    std::function<void()> tick = [&] {
        // Exactly at ten, not from ten on: a promise can be set only once, and the ticks go on
        // until the answer is in.
        if (++ticks == 10)
            ticked.set_value();
        // A timer fires once for each start, so the tick starts it again. Ten ticks of 20 ms take
        // about 200 ms, well within the stall limit of one second.
        ticker->Start(20ms, tick);
    };
    ticker->Start(20ms, tick);
    recorded.http.Get(server.url());
    EXPECT_EQ(recorded.http.Body(), "late");
    EXPECT_GE(ticks, 10);
}

TEST(NMHTTP, AbortEndsAStalledTransferAtOnce) {
    ScriptedServer server(scripts::neverAnswer());
    RecordedHTTP recorded;
    // Far beyond the abort's 100 ms, so that the stall limit cannot be what ends the transfer.
    recorded.http.TimeOut.Stall = 30s;
    const std::unique_ptr<TTimer> abort = testloop::Sockets().NewTimer();
    abort->Start(100ms, [&recorded] { recorded.http.Abort(); });
    EXPECT_THROW(recorded.http.Get(server.url()), EHTTPError);
    // Ended by the abort, not by the stall limit half a minute on.
    EXPECT_STREQ(FailureName(recorded.http.Failure()), FailureName(THTTPFailure::Cancelled));
    // The component is free again by the time Get has raised.
    EXPECT_FALSE(recorded.http.Busy());
}

// A transfer libcurl refuses to start raises at once, rather than leaving the
// check waiting for a completion that never comes.
TEST(CurlTransferRunner, FailsAtOnceWhenATransferCannotStart) {
    const CurlApi& curl = Curl();
    CURL* easy = curl.easy_init();
    // An easy handle can belong to one multi handle at a time. Adding it to this one first makes
    // libcurl refuse it to the runner.
    CURLM* elsewhere = curl.multi_init();
    ASSERT_EQ(curl.multi_add_handle(elsewhere, easy), CURLM_OK);
    CurlTransferRunner runner(testloop::Sockets());
    // Raised from within the call: no event loop runs meanwhile.
    EXPECT_THROW(runner.start(easy, [](CURLcode, const std::string&) {}), EHTTPError);
    EXPECT_FALSE(runner.running());
    // libcurl's order for taking down: the easy handle leaves the multi handle before either is
    // cleaned up.
    curl.multi_remove_handle(elsewhere, easy);
    curl.multi_cleanup(elsewhere);
    curl.easy_cleanup(easy);
}

TEST(NMHTTP, RefusesASecondGetWhileOneRuns) {
    ScriptedServer server(scripts::answer("200 OK", "body"));
    RecordedHTTP recorded;
    bool refusedInside = false;
    // Runs from within the outer Get, while its transfer is under way. It takes the recorder's
    // place, so "Connected" is not written down here. The exception is caught inside, so that it
    // does not pass through the component, and the outer transfer must still deliver its body.
    recorded.http.OnConnect = [&] {
        try {
            recorded.http.Get(server.url());
        } catch (const EHTTPError&) {
            refusedInside = true;
        }
    };
    recorded.http.Get(server.url());
    EXPECT_TRUE(refusedInside);
    EXPECT_EQ(recorded.http.Body(), "body");
}

TEST(NMHTTP, KeepsResponsesInMemoryOnly) {
    RecordedHTTP recorded;
    // Get refuses this mode before it connects, hence no events at all.
    recorded.http.OutputFileMode = true;
    EXPECT_THROW(recorded.http.Get(nginxUrl("/update-same.txt")), EHTTPError);
    EXPECT_TRUE(recorded.events.empty());
}

// The parameter is the status line of the redirect.
class NMHTTPRedirects : public testing::TestWithParam<const char*> {};

TEST_P(NMHTTPRedirects, AreFollowedToTheFinalResponse) {
    const std::string target = nginxUrl("/update-older.txt");
    ScriptedServer server(scripts::redirectTo(GetParam(), [&](ScriptedServer&) { return target; }));
    RecordedHTTP recorded;
    recorded.http.Get(server.url());
    EXPECT_EQ(recorded.http.Body(), wwwFile("update-older.txt"));
    // The first connection is closed before the redirect is reported, and the target gets a new
    // one. "Transaction Completed" comes once, for the final response and not for the redirect.
    EXPECT_EQ(recorded.events, (Events{"Connected", "Disconnected", "Redirected to " + target,
                                       "Connected", "Transaction Completed", "Disconnected"}));
}

INSTANTIATE_TEST_SUITE_P(Statuses, NMHTTPRedirects,
                         testing::Values("301 Moved Permanently", "302 Found", "303 See Other",
                                         "307 Temporary Redirect", "308 Permanent Redirect"));

TEST(NMHTTP, ResolvesARelativeRedirect) {
    int served = 0;
    // The first request is redirected. A later one gets its own request line back as the body,
    // which shows the path the client worked out: /old/update.txt with ../new/file.txt gives
    // /new/file.txt.
    ScriptedServer server([&served](ScriptedServer::Socket socket, ScriptedServer&) {
        const std::string request = ScriptedServer::readRequest(socket);
        ScriptedServer::send(
            socket,
            served++ == 0
                ? ScriptedServer::response("302 Found", "", "Location: ../new/file.txt\r\n")
                : ScriptedServer::response("200 OK", request.substr(0, request.find('\r'))));
    });
    RecordedHTTP recorded;
    recorded.http.Get(server.url("/old/update.txt"));
    EXPECT_EQ(recorded.http.Body(), "GET /new/file.txt HTTP/1.0");
}

// A 300 is not followed even with a Location header. Its body is handed over, and as with an error
// status no completion is reported.
TEST(NMHTTP, GivesOtherRedirectStatusesAsTheyAre) {
    ScriptedServer server(scripts::answer("300 Multiple Choices", "choose", "Location: /a\r\n"));
    RecordedHTTP recorded;
    recorded.http.Get(server.url());
    EXPECT_EQ(recorded.http.Body(), "choose");
    EXPECT_EQ(recorded.events, (Events{"Connected", "Disconnected"}));
}

// The server redirects to itself for the first 5 or 6 requests. With 5, the sixth request gets the
// 200. With 6, the sixth response is one redirect too many: Get raises, and the count of 6
// connections shows that no seventh was tried.
TEST(NMHTTP, FollowsFiveRedirectsButNotASixth) {
    for (const int redirects : {5, 6}) {
        int served = 0;
        ScriptedServer server([&](ScriptedServer::Socket socket, ScriptedServer& self) {
            ScriptedServer::readRequest(socket);
            ScriptedServer::send(
                socket,
                served++ < redirects
                    ? ScriptedServer::response("302 Found", "", "Location: " + self.url() + "\r\n")
                    : ScriptedServer::response("200 OK", "arrived"));
        });
        RecordedHTTP recorded;
        if (redirects == 5) {
            recorded.http.Get(server.url());
            EXPECT_EQ(recorded.http.Body(), "arrived");
        } else {
            EXPECT_THROW(recorded.http.Get(server.url()), EHTTPError);
            EXPECT_EQ(server.connections(), 6);
        }
    }
}

TEST(NMHTTP, RefusesRedirectsAwayFromTheWeb) {
    for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/update.txt", "gopher://x/"}) {
        ScriptedServer server(
            scripts::redirectTo("302 Found", [=](ScriptedServer&) { return target; }));
        RecordedHTTP recorded;
        EXPECT_THROW(recorded.http.Get(server.url()), EHTTPError) << target;
        // No "Redirected to" and no second connection: the target is refused before it is reported
        // or tried.
        EXPECT_EQ(recorded.events, (Events{"Connected", "Disconnected"})) << target;
    }
}

TEST(NMHTTP, FetchesOverVerifiedTls) {
    const std::string file = wwwFile("update-newer.txt");
    TlsServer server("good", {{"update.txt", "HTTP/1.0 200 OK\r\n\r\n" + file}});
    RecordedHTTP recorded;
    recorded.http.Get(server.url("update.txt"));
    EXPECT_EQ(recorded.http.Body(), file);
    EXPECT_EQ(recorded.events,
              (Events{"Host Resolved", "Connected", "Transaction Completed", "Disconnected"}));

    // The system's trust store does not know the test authority.
    RecordedHTTP systemStore{std::string()};
    // A certificate that fails verification counts as a failed connection, so "Connected" is
    // reported only after the TLS handshake has succeeded.
    EXPECT_THROW(systemStore.http.Get(server.url("update.txt")), EHTTPError);
    EXPECT_EQ(systemStore.events, (Events{"Host Resolved", "Connection Failed", "Disconnected"}));
}

TEST(NMHTTP, GoesThroughTheEnvironmentsProxy) {
    std::string requestLine;
    ScriptedServer proxy([&requestLine](ScriptedServer::Socket socket, ScriptedServer&) {
        const std::string request = ScriptedServer::readRequest(socket);
        requestLine = request.substr(0, request.find("\r\n"));
        ScriptedServer::send(socket, ScriptedServer::response("200 OK", "from the proxy"));
    });
    const ScopedEnvironment httpProxy("http_proxy", proxy.url(""));
    RecordedHTTP recorded;
    // A name under .invalid never resolves, so this body can come only through the proxy.
    recorded.http.Get("http://update.invalid/update.txt");
    EXPECT_EQ(recorded.http.Body(), "from the proxy");
    // The whole URL stands in the request line, the form a proxy is asked in; a server asked
    // directly gets only the path.
    EXPECT_EQ(requestLine, "GET http://update.invalid/update.txt HTTP/1.0");

    const ScopedEnvironment noProxy("no_proxy", "127.0.0.1");
    recorded.http.Get(nginxUrl("/update-same.txt"));
    EXPECT_EQ(recorded.http.Body(), wwwFile("update-same.txt"));
    EXPECT_EQ(proxy.connections(), 1);
}

} // namespace
