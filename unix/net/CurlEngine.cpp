#include "unix/net/CurlEngine.h"

#include "check/EngineRules.h"
#include "check/HTTPError.h"
#include "unix/net/Curl.h"

#include <cstring>
#include <sys/socket.h>
#include <utility>
#include <vector>

namespace {

// What kind of failure libcurl's result is, as the engine contract names them.
THTTPFailure failureOf(CURLcode result) {
    switch (result) {
    case CURLE_OK:
        return THTTPFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return THTTPFailure::NameNotFound;
    case CURLE_COULDNT_CONNECT:
        return THTTPFailure::ConnectFailed;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return THTTPFailure::TlsFailed;
    case CURLE_UNSUPPORTED_PROTOCOL: // an HTTP/0.9 answer
    case CURLE_WEIRD_SERVER_REPLY:
        return THTTPFailure::NotHttp;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return THTTPFailure::ConnectionLost;
    default:
        return THTTPFailure::Other;
    }
}

// The value of a header of the response whose head has just ended; nothing
// when it has none. A copy: libcurl's may not outlive the next question.
std::optional<std::string> header(const CurlApi& curl, CURL* easy, const char* name) {
    curl_header* found = nullptr;
    if (curl.easy_header(easy, name, 0, CURLH_HEADER, -1, &found) != CURLHE_OK || !found)
        return std::nullopt;
    return std::string(found->value);
}

// Each value of a header the response gives, in order.
std::vector<std::string> headerValues(const CurlApi& curl, CURL* easy, const char* name) {
    std::vector<std::string> values;
    curl_header* found = nullptr;
    for (std::size_t index = 0;
         curl.easy_header(easy, name, index, CURLH_HEADER, -1, &found) == CURLHE_OK && found;
         ++index) {
        values.emplace_back(found->value);
        if (index + 1 >= found->amount)
            break;
    }
    return values;
}

} // namespace

void CurlEngine::EasyDeleter::operator()(CURL* easy) const {
    Curl().easy_cleanup(easy);
}

CurlEngine::CurlEngine(SocketLoop& loop, std::string authorities)
    : authorities_(std::move(authorities)), runner_(loop) {}

CurlEngine::~CurlEngine() {
    Cancel();
}

void CurlEngine::Start(const THTTPRequest& request, TObserver& observer) {
    const CurlApi& curl = Curl();
    std::unique_ptr<CURL, EasyDeleter> handle(curl.easy_init());
    CURL* easy = handle.get();
    if (!easy)
        throw EHTTPError(THTTPFailure::Other, "libcurl could not start a transfer");
    error_.fill(0);
    for (const CURLcode rc : {
             SetOption<CURLOPT_URL>(curl, easy, request.URL.c_str()),
             // The path goes as the address holds it: libcurl would resolve
             // dot segments in its own way.
             SetOption<CURLOPT_PATH_AS_IS>(curl, easy, 1L),
             SetOption<CURLOPT_PROTOCOLS_STR>(curl, easy, "http,https"),
             SetOption<CURLOPT_HTTP_VERSION>(curl, easy, long{CURL_HTTP_VERSION_1_0}),
             SetOption<CURLOPT_USERAGENT>(curl, easy, request.UserAgent.c_str()),
             SetOption<CURLOPT_NOSIGNAL>(curl, easy, 1L),
             SetOption<CURLOPT_ERRORBUFFER>(curl, easy, error_.data()),
             // The connection ends with its request, whatever the server offers.
             SetOption<CURLOPT_FORBID_REUSE>(curl, easy, 1L),
             SetOption<CURLOPT_BUFFERSIZE>(curl, easy, long{kEngineReadSize}),
             SetOption<CURLOPT_OPENSOCKETFUNCTION>(curl, easy, &openSocket),
             SetOption<CURLOPT_OPENSOCKETDATA>(curl, easy, static_cast<void*>(this)),
             SetOption<CURLOPT_PREREQFUNCTION>(curl, easy, &connectionStands),
             SetOption<CURLOPT_PREREQDATA>(curl, easy, static_cast<void*>(this)),
             SetOption<CURLOPT_HEADERFUNCTION>(curl, easy, &headLine),
             SetOption<CURLOPT_HEADERDATA>(curl, easy, static_cast<void*>(this)),
             SetOption<CURLOPT_WRITEFUNCTION>(curl, easy, &bodyPiece),
             SetOption<CURLOPT_WRITEDATA>(curl, easy, static_cast<void*>(this)),
         })
        if (rc != CURLE_OK)
            throw EHTTPError(THTTPFailure::Other,
                             std::string("libcurl refused a setting: ") + curl.easy_strerror(rc));
    // Without a file of its own, libcurl keeps the system's trust store.
    if (!authorities_.empty())
        if (const CURLcode rc = SetOption<CURLOPT_CAINFO>(curl, easy, authorities_.c_str());
            rc != CURLE_OK)
            throw EHTTPError(THTTPFailure::Other, std::string("libcurl refused the authorities: ") +
                                                      curl.easy_strerror(rc));

    headSize_ = 0;
    headWhole_ = false;
    headTooLarge_ = false;
    bodyUnreadable_.reset();
    held_ = false;
    observer_ = &observer;
    runner_.start(easy,
                  [this](CURLcode result, const std::string& failure) { finish(result, failure); });
    easy_ = std::move(handle);
}

void CurlEngine::Cancel() {
    runner_.abort();
    easy_.reset();
    observer_ = nullptr;
    held_ = false;
}

void CurlEngine::Hold() {
    held_ = true;
}

void CurlEngine::Resume() {
    if (std::exchange(held_, false))
        runner_.resume();
}

curl_socket_t CurlEngine::openSocket(void* engine, curlsocktype, curl_sockaddr* address) {
    // libcurl opens a socket once the name lookup is done, once per address it tries.
    static_cast<CurlEngine*>(engine)->observer_->AddressFound();
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

int CurlEngine::connectionStands(void* engine, char*, char*, int, int) {
    static_cast<CurlEngine*>(engine)->observer_->Connected();
    return CURL_PREREQFUNC_OK;
}

// libcurl hands over the head a line at a time, its own limit being a line of
// 100 KiB: the engine's limit is the whole head's.
std::size_t CurlEngine::headLine(char* data, std::size_t, std::size_t count, void* engine) {
    auto* self = static_cast<CurlEngine*>(engine);
    if (!self->observer_)
        return 0;
    self->headSize_ += count;
    if (self->headSize_ > kMaxHeadSize) {
        self->headTooLarge_ = true;
        return 0;
    }
    const std::string_view line(data, count);
    if (line != "\r\n" && line != "\n")
        return count;
    return self->headEnded() ? count : 0;
}

// The blank line that ends a head: an interim (1xx) one, or the response's.
bool CurlEngine::headEnded() {
    const CurlApi& curl = Curl();
    CURL* easy = easy_.get();
    THTTPHead head;
    if (GetInfo<CURLINFO_RESPONSE_CODE>(curl, easy, head.Status) != CURLE_OK)
        head.Status = 0;
    if (head.Status >= 100 && head.Status < 200) {
        headSize_ = 0;
        return true;
    }
    headWhole_ = true;
    if (const auto location = header(curl, easy, "Location"))
        head.Location = *location;
    const std::optional<std::string> coding = header(curl, easy, "Transfer-Encoding");
    bodyUnreadable_ = WhyBodyUnreadable(coding, headerValues(curl, easy, "Content-Length"));
    if (bodyUnreadable_)
        return false;
    head.DeclaredLength = DeclaredLength(coding, header(curl, easy, "Content-Length"));
    head.Size = headSize_;
    if (observer_->HeadArrived(head))
        return true;
    observer_ = nullptr;
    return false;
}

std::size_t CurlEngine::bodyPiece(char* data, std::size_t, std::size_t count, void* engine) {
    auto* self = static_cast<CurlEngine*>(engine);
    if (!self->observer_)
        return 0;
    // libcurl reads no more until it may hand this piece over again.
    if (self->held_)
        return CURL_WRITEFUNC_PAUSE;
    if (self->observer_->BodyArrived(std::string_view(data, count)))
        return count;
    self->observer_ = nullptr;
    return 0;
}

void CurlEngine::finish(CURLcode result, const std::string& failure) {
    TObserver* observer = observer_;
    easy_.reset();
    observer_ = nullptr;
    // An observer that declined the response hears no more of it.
    if (!observer)
        return;
    THTTPFailure kind = failureOf(result);
    std::string why = !failure.empty() ? failure
                      : error_[0]      ? std::string(error_.data())
                                       : std::string(Curl().easy_strerror(result));
    // libcurl refuses a header line longer than 100 KiB itself, as out of memory.
    if (headTooLarge_ || (!headWhole_ && result == CURLE_OUT_OF_MEMORY)) {
        kind = THTTPFailure::HeadTooLarge;
        why = HeadTooLargeText();
    } else if (bodyUnreadable_) {
        kind = THTTPFailure::NotHttp;
        why = *bodyUnreadable_;
    }
    observer->Ended(kind, kind == THTTPFailure::None ? std::string() : why);
}
