#include "unix/net/CurlEngine.h"

#include "check/HTTPError.h"
#include "unix/net/Curl.h"

#include <algorithm>
#include <sys/socket.h>

using namespace std::chrono;

void CurlEngine::EasyDeleter::operator()(CURL* easy) const {
    Curl().easy_cleanup(easy);
}

CurlEngine::CurlEngine() = default;

CurlEngine::~CurlEngine() {
    Cancel();
}

void CurlEngine::Start(const THTTPRequest& request, TObserver& observer) {
    const CurlApi& curl = Curl();
    std::unique_ptr<CURL, EasyDeleter> handle(curl.easy_init());
    CURL* easy = handle.get();
    if (!easy)
        throw EHTTPError("libcurl could not start a transfer");
    error_.fill(0);
    const long stallSeconds =
        std::max<long>(1, duration_cast<seconds>(request.StallTimeOut).count());
    for (const CURLcode rc : {
             SetOption<CURLOPT_URL>(curl, easy, request.URL.c_str()),
             SetOption<CURLOPT_PROTOCOLS_STR>(curl, easy, "http,https"),
             SetOption<CURLOPT_HTTP_VERSION>(curl, easy, long{CURL_HTTP_VERSION_1_0}),
             SetOption<CURLOPT_USERAGENT>(curl, easy, request.UserAgent.c_str()),
             SetOption<CURLOPT_NOSIGNAL>(curl, easy, 1L),
             SetOption<CURLOPT_ERRORBUFFER>(curl, easy, error_.data()),
             // The connection ends with its check, whatever the server offers.
             SetOption<CURLOPT_FORBID_REUSE>(curl, easy, 1L),
             SetOption<CURLOPT_CONNECTTIMEOUT_MS>(curl, easy, long{request.ConnectTimeOut.count()}),
             SetOption<CURLOPT_LOW_SPEED_LIMIT>(curl, easy, 1L),
             SetOption<CURLOPT_LOW_SPEED_TIME>(curl, easy, stallSeconds),
             SetOption<CURLOPT_TIMEOUT_MS>(curl, easy, long{request.TimeLeft.count()}),
             SetOption<CURLOPT_MAXFILESIZE_LARGE>(curl, easy,
                                                  static_cast<curl_off_t>(request.MaxBodySize)),
             SetOption<CURLOPT_OPENSOCKETFUNCTION>(curl, easy, &openSocket),
             SetOption<CURLOPT_OPENSOCKETDATA>(curl, easy, static_cast<void*>(this)),
             SetOption<CURLOPT_PREREQFUNCTION>(curl, easy, &connectionStands),
             SetOption<CURLOPT_PREREQDATA>(curl, easy, static_cast<void*>(this)),
             SetOption<CURLOPT_WRITEFUNCTION>(curl, easy, &keepBody),
             SetOption<CURLOPT_WRITEDATA>(curl, easy, static_cast<void*>(this)),
         })
        if (rc != CURLE_OK)
            throw EHTTPError(std::string("libcurl refused a setting: ") + curl.easy_strerror(rc));
    // Without a file of its own, libcurl keeps the system's trust store.
    if (!request.CAFile.empty())
        if (const CURLcode rc = SetOption<CURLOPT_CAINFO>(curl, easy, request.CAFile.c_str());
            rc != CURLE_OK)
            throw EHTTPError(std::string("libcurl refused the authorities: ") +
                             curl.easy_strerror(rc));

    response_ = THTTPResponse{};
    maxBodySize_ = request.MaxBodySize;
    observer_ = &observer;
    runner_.start(easy,
                  [this](CURLcode result, const std::string& failure) { finish(result, failure); });
    easy_ = std::move(handle);
}

void CurlEngine::Cancel() {
    runner_.abort();
    easy_.reset();
    observer_ = nullptr;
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

std::size_t CurlEngine::keepBody(char* data, std::size_t, std::size_t count, void* engine) {
    auto* self = static_cast<CurlEngine*>(engine);
    THTTPResponse& response = self->response_;
    if (response.Body.size() + count > self->maxBodySize_) {
        response.End = THTTPResponse::TEnd::TooLarge;
        return 0;
    }
    response.Body.append(data, count);
    return count;
}

void CurlEngine::finish(CURLcode result, const std::string& failure) {
    const CurlApi& curl = Curl();
    CURL* easy = easy_.get();
    THTTPResponse& response = response_;
    if (result == CURLE_OK) {
        response.End = THTTPResponse::TEnd::Completed;
        if (GetInfo<CURLINFO_RESPONSE_CODE>(curl, easy, response.Status) != CURLE_OK) {
            response.End = THTTPResponse::TEnd::Failed;
            response.Failure = "libcurl gave no status";
        }
        char* location = nullptr;
        if (GetInfo<CURLINFO_REDIRECT_URL>(curl, easy, location) == CURLE_OK && location)
            response.Location = location;
    } else if (result == CURLE_FILESIZE_EXCEEDED) {
        response.End = THTTPResponse::TEnd::TooLarge;
    } else if (response.End != THTTPResponse::TEnd::TooLarge) {
        response.End = THTTPResponse::TEnd::Failed;
        response.Failure = !failure.empty() ? failure
                           : error_[0]      ? std::string(error_.data())
                                            : std::string(curl.easy_strerror(result));
    }
    TObserver* observer = observer_;
    easy_.reset();
    observer_ = nullptr;
    observer->Ended(std::move(response_));
}
