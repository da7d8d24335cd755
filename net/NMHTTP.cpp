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
    bool numericIPv4Host = false;
};

std::string urlPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (Curl().url_get(url, part, &value, 0) != CURLUE_OK)
        throw EHTTPError("the address has no usable host");
    return std::unique_ptr<char, CurlFreeDeleter>(value).get();
}

CheckedUrl checkUrl(const std::string& text) {
    if (text.empty())
        throw EHTTPError("no address given");
    std::unique_ptr<CURLU, CurlUrlDeleter> url(Curl().url());
    if (const CURLUcode rc =
            Curl().url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_GUESS_SCHEME);
        rc != CURLUE_OK)
        throw EHTTPError(std::string("the address is not usable: ") + Curl().url_strerror(rc));
    const std::string scheme = urlPart(url.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        throw EHTTPError("only http and https addresses are fetched");
    const std::string host = urlPart(url.get(), CURLUPART_HOST);
    std::array<unsigned char, 4> address{};
    return {urlPart(url.get(), CURLUPART_URL), scheme == "https",
            inet_pton(AF_INET, host.c_str(), address.data()) == 1};
}

bool isFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The state libcurl's callbacks share during one request.
struct RequestState {
    TNMHTTP* http;
    bool numericIPv4Host;
    std::string* body;
    bool socketOpened = false;
    bool connected = false;
    bool bodyTooLarge = false;
};

curl_socket_t openSocket(void* state, curlsocktype, curl_sockaddr* address) {
    auto* request = static_cast<RequestState*>(state);
    // libcurl opens a socket once the name lookup is done, once per address it tries.
    if (!request->numericIPv4Host && !request->socketOpened)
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
    if (Busy())
        throw EHTTPError("a GET is already running");
    if (InputFileMode || OutputFileMode)
        throw EHTTPError("only in-memory transfers are supported");
    body_.clear();

    const auto deadline = steady_clock::now() + TimeOut.total;
    CheckedUrl current = checkUrl(url);
    for (int redirects = 0;; ++redirects) {
        const auto timeLeft = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (timeLeft <= milliseconds::zero())
            throw EHTTPError("the transfer took too long");
        const Hop hop = fetch(current.text, current.numericIPv4Host, timeLeft);
        if (hop.redirect.empty())
            return;
        if (redirects == kMaxRedirects)
            throw EHTTPError("too many redirects");
        const CheckedUrl next = checkUrl(hop.redirect);
        if (current.secure && !next.secure)
            throw EHTTPError("refused a redirect from https to http");
        emit OnRedirect(QString::fromStdString(next.text));
        current = next;
    }
}

void TNMHTTP::Abort() {
    runner_.abort();
}

TNMHTTP::Hop TNMHTTP::fetch(const std::string& url, bool numericIPv4Host, milliseconds timeLeft) {
    body_.clear();
    RequestState request{this, numericIPv4Host, &body_};
    std::array<char, CURL_ERROR_SIZE> error{};
    const std::unique_ptr<CURL, CurlEasyDeleter> handle(Curl().easy_init());
    CURL* easy = handle.get();
    if (!easy)
        throw EHTTPError("libcurl could not start a transfer");
    Curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    Curl().easy_setopt(easy, CURLOPT_USERAGENT, "UpdateChecker/" UPDATE_CHECKER_VERSION);
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, error.data());
    Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(TimeOut.connect.count()));
    Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                       static_cast<long>(std::max<seconds::rep>(
                           1, duration_cast<seconds>(TimeOut.stall).count())));
    Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeLeft.count()));
    Curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodySize));
    if (!CAFile.empty())
        Curl().easy_setopt(easy, CURLOPT_CAINFO, CAFile.c_str());
    Curl().easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &openSocket);
    Curl().easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &request);
    Curl().easy_setopt(easy, CURLOPT_PREREQFUNCTION, &connectionStands);
    Curl().easy_setopt(easy, CURLOPT_PREREQDATA, &request);
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keepBody);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, &request);

    const std::optional<CURLcode> result = runner_.run(easy);

    Hop hop;
    Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &hop.status);
    const bool completed = result == CURLE_OK;
    if (completed && isFollowedRedirect(hop.status)) {
        char* location = nullptr;
        Curl().easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
        if (location)
            hop.redirect = location;
    }

    if (result && !completed && request.socketOpened && !request.connected)
        emit OnConnectionFailed();
    if (completed && hop.redirect.empty() && ReportLevel >= 2 && hop.status < 299)
        emit OnStatus(QStringLiteral("Transaction Completed"));
    emit OnDisconnect();

    if (!result)
        throw EHTTPError("the transfer was aborted");
    if (request.bodyTooLarge || *result == CURLE_FILESIZE_EXCEEDED)
        throw EHTTPError("the response is larger than an update-information file can be");
    if (!completed)
        throw EHTTPError(error[0] ? error.data() : Curl().easy_strerror(*result));
    return hop;
}
