#include "windows/net/WinHttpEngine.h"

#include "address/WebAddress.h"
#include "check/HTTPError.h"
#include "trust/Base64.h"
#include "windows/ErrorText.h"
#include "windows/Text.h"
#include "windows/net/MessageWindow.h"
#include "windows/net/WinHttp.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

// What WinHTTP's threads share with the engine about one request: the window
// its reports go to and the buffer it reads into. It lives until WinHTTP closes
// the request's handle, which may be after the engine has moved on.
struct WinHttpEngine::Callback {
    HWND window;
    unsigned long long serial;
    std::array<char, 128 * 1024> buffer{};
};

// One report of WinHTTP's, on its way to the window's thread.
struct WinHttpEngine::Report {
    unsigned long long serial;
    DWORD status;
    DWORD error = 0; // or, when data is available, how much
    std::string data;
};

namespace {

constexpr UINT kReportMessage = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"UpdateCheckerWinHttpEngine";

// WinHTTP's own words for an error, with its number.
std::string errorText(DWORD error) {
    const std::string words = ErrorWords(error, WinHttp().module);
    return "WinHTTP error " + std::to_string(error) + (words.empty() ? "" : ": " + words);
}

std::string lastError(const char* what) {
    return std::string(what) + ": " + errorText(GetLastError());
}

// What kind of failure a WinHTTP error is, as the engine contract names them;
// the same error may mean a failed connection or a lost one.
THTTPFailure failureOf(DWORD error, bool connected) {
    switch (error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return THTTPFailure::NameNotFound;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        return THTTPFailure::TlsFailed;
    case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
        return THTTPFailure::HeadTooLarge;
    // Windows' WinHTTP gives this for a connection closed before any answer:
    // what is not HTTP it reads as HTTP/0.9, which headArrived refuses.
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case ERROR_WINHTTP_TIMEOUT:
    // Wine passes the sockets' own errors on.
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAECONNREFUSED:
    case WSAETIMEDOUT:
        return connected ? THTTPFailure::ConnectionLost : THTTPFailure::ConnectFailed;
    default:
        return THTTPFailure::Other;
    }
}

std::string certificateText(DWORD flags) {
    static const std::pair<DWORD, const char*> kReasons[] = {
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, "its revocation could not be checked"},
        {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, "it is not valid"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, "it was revoked"},
        {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, "no trusted authority issued it"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, "it is for another host"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, "it has expired or is not yet valid"},
        {WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR, "TLS failed"},
    };
    std::string text;
    for (const auto& [flag, reason] : kReasons)
        if (flags & flag)
            text += (text.empty() ? "the server's certificate: " : ", ") + std::string(reason);
    return text;
}

std::optional<std::wstring> header(HINTERNET request, DWORD query) {
    const WinHttpApi& winhttp = WinHttp();
    DWORD size = 0;
    winhttp.QueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                         WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return std::nullopt;
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (!winhttp.QueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                              WINHTTP_NO_HEADER_INDEX))
        return std::nullopt;
    value.resize(size / sizeof(wchar_t));
    return value;
}

// The bytes a header's value had on the wire. WinHTTP gives each byte as the
// character of that number (ISO 8859-1), or, as Wine does, in the code page
// of the system's programs.
std::string wireBytes(const std::wstring& value) {
    std::string bytes;
    for (const wchar_t c : value) {
        if (c > 0xFF) {
            const int size =
                WideCharToMultiByte(CP_ACP, 0, value.data(), static_cast<int>(value.size()),
                                    nullptr, 0, nullptr, nullptr);
            bytes.assign(static_cast<std::size_t>(size), '\0');
            WideCharToMultiByte(CP_ACP, 0, value.data(), static_cast<int>(value.size()),
                                bytes.data(), size, nullptr, nullptr);
            return bytes;
        }
        bytes += static_cast<char>(c);
    }
    return bytes;
}

std::optional<std::uint64_t> declaredLength(HINTERNET request) {
    if (const auto coding = header(request, WINHTTP_QUERY_TRANSFER_ENCODING);
        coding && coding->find(L"chunked") != std::wstring::npos)
        return std::nullopt;
    const auto value = header(request, WINHTTP_QUERY_CONTENT_LENGTH);
    if (!value)
        return std::nullopt;
    const std::string digits = Narrow(*value);
    std::uint64_t length = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), length).ec != std::errc())
        return std::nullopt;
    return length;
}

// How the session finds its proxy. A proxy set for WinHTTP itself (`netsh
// winhttp set proxy`; under Wine, http_proxy) is the system's word for programs
// like this one and is used as set. Otherwise the automatic proxy: the user's
// settings, WPAD and PAC scripts. (Wine accepts the automatic proxy but then
// goes direct: its set proxy works only because it is asked first.)
DWORD proxyAccess() {
    WINHTTP_PROXY_INFO configured{};
    if (!WinHttp().GetDefaultProxyConfiguration(&configured))
        return WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY;
    GlobalFree(configured.lpszProxy);
    GlobalFree(configured.lpszProxyBypass);
    return configured.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY
               ? WINHTTP_ACCESS_TYPE_DEFAULT_PROXY
               : WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY;
}

} // namespace

void WinHttpEngine::HandleCloser::operator()(HINTERNET handle) const {
    WinHttp().CloseHandle(handle);
}

WinHttpEngine::~WinHttpEngine() {
    Cancel();
    if (!window_)
        return;
    MSG message;
    while (PeekMessageW(&message, window_, kReportMessage, kReportMessage, PM_REMOVE))
        delete reinterpret_cast<Report*>(message.lParam);
    DestroyWindow(window_);
}

void WinHttpEngine::Start(const THTTPRequest& request, TObserver& observer) {
    const WinHttpApi& winhttp = WinHttp();
    if (!window_)
        window_ = MakeMessageWindow(kWindowClass, &windowProc, this);
    // The check's own reading of the address: WinHttpCrackUrl of Wine's
    // cannot read an IPv6 literal.
    const TWebAddress address = ParseWebAddress(request.URL);
    const auto port = static_cast<INTERNET_PORT>(
        address.Port.empty() ? (address.Secure() ? 443 : 80) : std::stoi(address.Port));
    std::wstring host = Widen(address.Host);
    const std::wstring path = Widen(address.PathAndQuery);
    // An IPv6 literal is looked up without its brackets, and named with them.
    std::wstring headers;
    if (host.size() > 2 && host.front() == L'[') {
        headers += L"Host: " + host + L":" + std::to_wstring(port) + L"\r\n";
        host = host.substr(1, host.size() - 2);
    }
    // A user and password in the address go with the request, as libcurl
    // sends them on Linux.
    if (!address.UserInfo.empty())
        headers += L"Authorization: Basic " + Widen(EncodeBase64(address.Credentials())) + L"\r\n";
    const std::wstring userAgent = Widen(request.UserAgent);

    const auto fail = [this](const char* what) {
        const std::string why = lastError(what);
        close();
        throw EHTTPError(THTTPFailure::Other, why);
    };
    session_.reset(winhttp.Open(userAgent.c_str(), proxyAccess(), WINHTTP_NO_PROXY_NAME,
                                WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session_)
        fail("WinHTTP cannot open a session");
    if (winhttp.SetStatusCallback(session_.get(), &onStatus,
                                  WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS,
                                  0) == WINHTTP_INVALID_STATUS_CALLBACK)
        fail("WinHTTP cannot report on the transfer");
    connection_.reset(winhttp.Connect(session_.get(), host.c_str(), port, 0));
    request_.reset(connection_
                       ? winhttp.OpenRequest(connection_.get(), L"GET", path.c_str(), L"HTTP/1.0",
                                             WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                             address.Secure() ? WINHTTP_FLAG_SECURE : 0)
                       : nullptr);
    if (!request_)
        fail("WinHTTP cannot make the request");
    callback_ = new Callback{window_, ++serial_};
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(callback_);
    if (!winhttp.SetOption(request_.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context,
                           sizeof context)) {
        delete std::exchange(callback_, nullptr);
        fail("WinHTTP refused the request's context");
    }
    // One connection per request, ended with it; the component decides on
    // redirects and on every time limit, so WinHTTP keeps none of its own.
    DWORD disabled =
        WINHTTP_DISABLE_KEEP_ALIVE | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
    DWORD headLimit = kMaxHeadSize;
    if (!winhttp.SetOption(request_.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disabled,
                           sizeof disabled) ||
        !winhttp.SetOption(request_.get(), WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &headLimit,
                           sizeof headLimit) ||
        !winhttp.SetTimeouts(request_.get(), 0, 0, 0, 0) ||
        (!headers.empty() &&
         !winhttp.AddRequestHeaders(request_.get(), headers.c_str(), DWORD(-1),
                                    WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)))
        fail("WinHTTP refused a setting");

    observer_ = &observer;
    connected_ = false;
    certificateFailure_ = 0;
    if (!winhttp.SendRequest(request_.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                             WINHTTP_NO_REQUEST_DATA, 0, 0, context)) {
        observer_ = nullptr;
        fail("WinHTTP cannot send the request");
    }
}

void WinHttpEngine::Cancel() {
    observer_ = nullptr;
    close();
}

void CALLBACK WinHttpEngine::onStatus(HINTERNET, DWORD_PTR context, DWORD status,
                                      LPVOID information, DWORD length) {
    auto* callback = reinterpret_cast<Callback*>(context);
    if (!callback)
        return;
    if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
        delete callback;
        return;
    }
    auto report = std::make_unique<Report>(Report{callback->serial, status, 0, {}});
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_CONNECTING_TO_SERVER:
    case WINHTTP_CALLBACK_STATUS_SENDING_REQUEST:
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        report->error = *static_cast<const DWORD*>(information);
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        report->data.assign(static_cast<const char*>(information), length);
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        report->error = static_cast<const WINHTTP_ASYNC_RESULT*>(information)->dwError;
        break;
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
        report->error = *static_cast<const DWORD*>(information);
        break;
    default:
        return;
    }
    if (PostMessageW(callback->window, kReportMessage, 0, reinterpret_cast<LPARAM>(report.get())))
        report.release();
}

LRESULT CALLBACK WinHttpEngine::windowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    auto* engine = OwnerOf<WinHttpEngine>(window);
    if (message == kReportMessage) {
        const std::unique_ptr<Report> report(reinterpret_cast<Report*>(lParam));
        // Reports of a request that has ended are old news.
        if (engine && engine->observer_ && report->serial == engine->serial_)
            engine->handle(*report);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void WinHttpEngine::handle(const Report& report) {
    switch (report.status) {
    case WINHTTP_CALLBACK_STATUS_CONNECTING_TO_SERVER:
        observer_->AddressFound();
        break;
    case WINHTTP_CALLBACK_STATUS_SENDING_REQUEST:
        // After TLS's handshake, as libcurl's "connected" is.
        if (!std::exchange(connected_, true))
            observer_->Connected();
        break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        if (!WinHttp().ReceiveResponse(request_.get(), nullptr))
            end(THTTPFailure::Other, lastError("WinHTTP cannot receive the response"));
        break;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        headArrived();
        break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        if (report.error == 0)
            end(THTTPFailure::None, {});
        else if (!WinHttp().ReadData(request_.get(), callback_->buffer.data(),
                                     std::min<DWORD>(report.error, callback_->buffer.size()),
                                     nullptr))
            end(failureOf(GetLastError(), connected_), lastError("WinHTTP cannot read the body"));
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        if (report.data.empty())
            end(THTTPFailure::None, {});
        else if (observer_->BodyArrived(report.data))
            readMore();
        else
            stop();
        break;
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
        certificateFailure_ = report.error;
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        end(certificateFailure_ ? THTTPFailure::TlsFailed : failureOf(report.error, connected_),
            certificateFailure_
                ? certificateText(certificateFailure_) + " (" + errorText(report.error) + ")"
                : errorText(report.error));
        break;
    }
}

void WinHttpEngine::headArrived() {
    // WinHTTP takes what is not HTTP for an HTTP/0.9 answer; libcurl, and the check, do not.
    const std::optional<std::wstring> version = header(request_.get(), WINHTTP_QUERY_VERSION);
    if (!version || version->rfind(L"HTTP/1.", 0) != 0)
        return end(THTTPFailure::NotHttp, "the server's answer is not HTTP/1");
    THTTPHead head;
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttp().QueryHeaders(
            request_.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        return end(THTTPFailure::NotHttp, lastError("WinHTTP gave no status"));
    head.Status = static_cast<long>(status);
    // Windows refuses a larger head itself; Wine cuts its long lines instead.
    head.Size = header(request_.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF).value_or(L"").size();
    if (head.Size > kMaxHeadSize)
        return end(THTTPFailure::HeadTooLarge,
                   "the response's head is larger than " + std::to_string(kMaxHeadSize) + " bytes");
    if (const auto location = header(request_.get(), WINHTTP_QUERY_LOCATION))
        head.Location = wireBytes(*location);
    head.DeclaredLength = declaredLength(request_.get());
    if (observer_->HeadArrived(head))
        readMore();
    else
        stop();
}

// Asks what has arrived, and reads that: a read of more waits, under Wine,
// until that much has arrived, and a trickle would look like silence.
void WinHttpEngine::readMore() {
    if (!WinHttp().QueryDataAvailable(request_.get(), nullptr))
        end(failureOf(GetLastError(), connected_), lastError("WinHTTP cannot read the body"));
}

void WinHttpEngine::end(THTTPFailure failure, const std::string& why) {
    TObserver* observer = std::exchange(observer_, nullptr);
    close();
    observer->Ended(failure, why);
}

void WinHttpEngine::stop() {
    observer_ = nullptr;
    close();
}

void WinHttpEngine::close() {
    // Closing the request makes WinHTTP's last report of it, which frees its
    // callback; reports still on their way carry an old serial.
    request_.reset();
    connection_.reset();
    session_.reset();
    callback_ = nullptr;
    ++serial_;
}
