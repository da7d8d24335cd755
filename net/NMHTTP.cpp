/*
 * Fetches one http or https address into memory with an HTTP/1.0 request per hop. Get() checks the
 * address, then loops: fetch() sends one request through runner_ and hands back a redirect, if
 * there is one, for Get() to check and follow itself. libcurl's callbacks report progress through
 * a RequestState on fetch()'s stack, and signals are emitted from them while the event loop turns,
 * so handlers run in the middle of a GET. body_ is emptied for each hop and ends up holding the
 * last answer's body; failures are raised as EHTTPError.
 */
#include "net/NMHTTP.h"

#include "net/Curl.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <memory>
#include <sys/socket.h>

// What one request of a GET gives back.
struct TNMHTTP::Hop {
    long status = 0;
    std::string redirect; // where a followed redirect points, empty otherwise
};

namespace {

using namespace std::chrono;

struct CurlUrlDeleter {
    void operator()(CURLU* url) const { Curl().url_cleanup(url); }
};
struct CurlFreeDeleter {
    void operator()(char* text) const { Curl().free(text); }
};
struct CurlEasyDeleter {
    void operator()(CURL* easy) const { Curl().easy_cleanup(easy); }
};

// An address the component will fetch: only http and https, with a host.
struct CheckedUrl {
    std::string text;
    bool secure = false;
    bool numericHost = false; // nothing to look up
};

std::string urlPart(const CurlApi& curl, CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl.url_get(url, part, &value, 0) != CURLUE_OK)
        throw EHTTPError("the address has no usable host");
    return std::unique_ptr<char, CurlFreeDeleter>(value).get();
}

// An IPv4 address, or an IPv6 address in the brackets an address puts it in.
bool isNumericHost(const std::string& host) {
    std::array<unsigned char, 16> address{};
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), address.data()) == 1;
    return inet_pton(AF_INET, host.c_str(), address.data()) == 1;
}

CheckedUrl checkUrl(const std::string& text) {
    const CurlApi& curl = Curl();
    if (text.empty())
        throw EHTTPError("no address given");
    std::unique_ptr<CURLU, CurlUrlDeleter> url(curl.url());
    if (!url)
        throw EHTTPError("libcurl could not make an address");
    // A missing scheme is guessed from the host name: mostly http, but a name starting with "ftp."
    // gives ftp, which the scheme test below turns away.
    if (const CURLUcode rc =
            curl.url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_GUESS_SCHEME);
        rc != CURLUE_OK)
        throw EHTTPError(std::string("the address is not usable: ") + curl.url_strerror(rc));
    const std::string scheme = urlPart(curl, url.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        throw EHTTPError("only http and https addresses are fetched");
    return {urlPart(curl, url.get(), CURLUPART_URL), scheme == "https",
            isNumericHost(urlPart(curl, url.get(), CURLUPART_HOST))};
}

bool isFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The state libcurl's callbacks share during one request.
struct RequestState {
    TNMHTTP* http;
    bool numericHost;
    std::string* body;
    // Limits OnHostResolved to one emission however many addresses are tried, and later tells a
    // failed connection from a failed lookup.
    bool socketOpened = false;
    bool connected = false;
    bool bodyTooLarge = false;
};

curl_socket_t openSocket(void* state, curlsocktype, curl_sockaddr* address) {
    auto* request = static_cast<RequestState*>(state);
    // libcurl opens a socket once the name lookup is done, once per address it tries.
    if (!request->numericHost && !request->socketOpened)
        emit request->http->OnHostResolved();
    request->socketOpened = true;
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

int connectionStands(void* state, char*, char*, int, int) {
    auto* request = static_cast<RequestState*>(state);
    request->connected = true;
    emit request->http->OnConnect();
    return CURL_PREREQFUNC_OK;
}

std::size_t keepBody(char* data, std::size_t, std::size_t count, void* state) {
    auto* request = static_cast<RequestState*>(state);
    // Taking fewer bytes than offered makes libcurl end the transfer with a mere write error, so
    // the flag keeps the real reason for fetch().
    if (request->body->size() + count > TNMHTTP::kMaxBodySize) {
        request->bodyTooLarge = true;
        return 0;
    }
    request->body->append(data, count);
    return count;
}

} // namespace

TNMHTTP::TNMHTTP(QObject* parent) : QObject(parent) {}

void TNMHTTP::Get(const std::string& url) {
    // A handler running during a GET may call Get() again; it is refused before body_ is touched,
    // so the running transfer keeps its data.
    if (Busy())
        throw EHTTPError("a GET is already running");
    if (InputFileMode || OutputFileMode)
        throw EHTTPError("only in-memory transfers are supported");
    body_.clear();

    // One deadline covers all hops: with a total of 30 s and 12 s spent on the first, the second
    // gets 18 s.
    const auto deadline = steady_clock::now() + TimeOut.total;
    CheckedUrl current = checkUrl(url);
    for (int redirects = 0;; ++redirects) {
        const auto timeLeft = duration_cast<milliseconds>(deadline - steady_clock::now());
        // A timeout of 0 would mean no limit to libcurl, so a spent deadline must stop here.
        if (timeLeft <= milliseconds::zero())
            throw EHTTPError("the transfer took too long");
        const Hop hop = fetch(current.text, current.numericHost, timeLeft);
        if (hop.redirect.empty())
            return;
        // `redirects` counts those already followed: with a limit of 3, the fourth raises.
        if (redirects == kMaxRedirects)
            throw EHTTPError("too many redirects");
        const CheckedUrl next = checkUrl(hop.redirect);
        // Compared with the previous hop, not the first address, so http to https and back to http
        // is refused too.
        if (current.secure && !next.secure)
            throw EHTTPError("refused a redirect from https to http");
        emit OnRedirect(QString::fromStdString(next.text));
        current = next;
    }
}

void TNMHTTP::Abort() {
    runner_.abort();
}

TNMHTTP::Hop TNMHTTP::fetch(const std::string& url, bool numericHost, milliseconds timeLeft) {
    const CurlApi& curl = Curl();
    body_.clear();
    RequestState request{this, numericHost, &body_};
    std::array<char, CURL_ERROR_SIZE> error{};
    // Declared after request and error, so it is destroyed before the memory libcurl was given
    // pointers to.
    const std::unique_ptr<CURL, CurlEasyDeleter> handle(curl.easy_init());
    CURL* easy = handle.get();
    if (!easy)
        throw EHTTPError("libcurl could not start a transfer");
    // Whole seconds are cut down, and 0 would switch the stall test off: 2500 ms gives 2, 500 ms
    // is raised to 1.
    const long stallSeconds = std::max<long>(1, duration_cast<seconds>(TimeOut.stall).count());
    // All options are set before the first result is looked at. Following redirects is left at
    // libcurl's default, off, so that each target comes back to Get() for its checks.
    for (const CURLcode rc : {
             SetOption<CURLOPT_URL>(curl, easy, url.c_str()),
             SetOption<CURLOPT_PROTOCOLS_STR>(curl, easy, "http,https"),
             SetOption<CURLOPT_HTTP_VERSION>(curl, easy, long{CURL_HTTP_VERSION_1_0}),
             SetOption<CURLOPT_USERAGENT>(curl, easy, "UpdateChecker/" UPDATE_CHECKER_VERSION),
             SetOption<CURLOPT_NOSIGNAL>(curl, easy, 1L),
             SetOption<CURLOPT_ERRORBUFFER>(curl, easy, error.data()),
             // The connection ends with its check, whatever the server offers.
             SetOption<CURLOPT_FORBID_REUSE>(curl, easy, 1L),
             SetOption<CURLOPT_CONNECTTIMEOUT_MS>(curl, easy, long{TimeOut.connect.count()}),
             SetOption<CURLOPT_LOW_SPEED_LIMIT>(curl, easy, 1L),
             SetOption<CURLOPT_LOW_SPEED_TIME>(curl, easy, stallSeconds),
             SetOption<CURLOPT_TIMEOUT_MS>(curl, easy, long{timeLeft.count()}),
             SetOption<CURLOPT_MAXFILESIZE_LARGE>(curl, easy, curl_off_t{kMaxBodySize}),
             SetOption<CURLOPT_OPENSOCKETFUNCTION>(curl, easy, &openSocket),
             SetOption<CURLOPT_OPENSOCKETDATA>(curl, easy, static_cast<void*>(&request)),
             SetOption<CURLOPT_PREREQFUNCTION>(curl, easy, &connectionStands),
             SetOption<CURLOPT_PREREQDATA>(curl, easy, static_cast<void*>(&request)),
             SetOption<CURLOPT_WRITEFUNCTION>(curl, easy, &keepBody),
             SetOption<CURLOPT_WRITEDATA>(curl, easy, static_cast<void*>(&request)),
         })
        if (rc != CURLE_OK)
            throw EHTTPError(std::string("libcurl refused a setting: ") + curl.easy_strerror(rc));
    // Without a file of its own, libcurl keeps the system's trust store.
    if (!CAFile.empty())
        if (const CURLcode rc = SetOption<CURLOPT_CAINFO>(curl, easy, CAFile.c_str());
            rc != CURLE_OK)
            throw EHTTPError(std::string("libcurl refused the authorities: ") +
                             curl.easy_strerror(rc));

    const std::optional<CURLcode> result = runner_.run(easy);

    Hop hop;
    const bool completed = result == CURLE_OK;
    if (completed && GetInfo<CURLINFO_RESPONSE_CODE>(curl, easy, hop.status) != CURLE_OK)
        throw EHTTPError("libcurl gave no status");
    if (completed && isFollowedRedirect(hop.status)) {
        char* location = nullptr;
        // libcurl gives the target as an absolute address, or null without a Location header, in
        // which case the answer is final. The text belongs to the handle, hence the copy.
        if (GetInfo<CURLINFO_REDIRECT_URL>(curl, easy, location) == CURLE_OK && location)
            hop.redirect = location;
    }

    // A failed lookup opens no socket and is not reported here; a failed TLS handshake is, as
    // connected is set only after it.
    if (result && !completed && request.socketOpened && !request.connected)
        emit OnConnectionFailed();
    if (completed && hop.redirect.empty() && ReportLevel >= 2 && hop.status < 299)
        emit OnStatus(QStringLiteral("Transaction Completed"));
    // Emitted before the errors below are raised, so failed and aborted hops announce their end as
    // well.
    emit OnDisconnect();

    if (!result)
        throw EHTTPError("the transfer was aborted");
    if (request.bodyTooLarge || *result == CURLE_FILESIZE_EXCEEDED)
        throw EHTTPError("the response is larger than an update-information file can be");
    if (!completed)
        throw EHTTPError(error[0] ? error.data() : curl.easy_strerror(*result));
    // Statuses such as 404 are not errors here: the answer's body stays in body_.
    return hop;
}
