#include "windows/net/WinHttpEngine.h"

#include "address/WebAddress.h"
#include "check/HTTPError.h"
#include "trust/Base64.h"
#include "windows/ErrorText.h"
#include "windows/Text.h"

#include <array>
#include <utility>

// What WinHTTP's threads share with the engine about one request: the window
// its reports go to and the buffer it reads into. It lives until WinHTTP closes
// the request's handle, which may be after the engine has moved on.
struct WinHttpEngine::Callback {
    HWND window;
    unsigned long long serial;
    std::array<char, 16 * 1024> buffer{};
};

// One report of WinHTTP's, on its way to the window's thread.
struct WinHttpEngine::Report {
    unsigned long long serial;
    DWORD status;
    DWORD error = 0;
    std::string data;
};

namespace {

constexpr UINT kReportMessage = WM_APP + 1;
constexpr UINT_PTR kDeadlineTimer = 1;
constexpr UINT_PTR kStallTimer = 2;
// libcurl's limit for a header line, so that both desktops refuse the same answers.
constexpr std::size_t kMaxHeaderLine = 100 * 1024;
constexpr wchar_t kWindowClass[] = L"UpdateCheckerWinHttpEngine";

// WinHTTP's own words for an error, with its number.
std::string errorText(DWORD error) {
    const std::string words = ErrorWords(error, GetModuleHandleW(L"winhttp.dll"));
    return "WinHTTP error " + std::to_string(error) + (words.empty() ? "" : ": " + words);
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

std::string lastError(const char* what) {
    return std::string(what) + ": " + errorText(GetLastError());
}

std::optional<std::wstring> header(HINTERNET request, DWORD query) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return std::nullopt;
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                             WINHTTP_NO_HEADER_INDEX))
        return std::nullopt;
    value.resize(size / sizeof(wchar_t));
    return value;
}

// How the session finds its proxy. A proxy set for WinHTTP itself (`netsh
// winhttp set proxy`; under Wine, http_proxy) is the system's word for programs
// like this one and is used as set. Otherwise the automatic proxy: the user's
// settings, WPAD and PAC scripts. (Wine accepts the automatic proxy but then
// goes direct: its set proxy works only because it is asked first.)
DWORD proxyAccess() {
    WINHTTP_PROXY_INFO configured{};
    if (!WinHttpGetDefaultProxyConfiguration(&configured))
        return WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY;
    GlobalFree(configured.lpszProxy);
    GlobalFree(configured.lpszProxyBypass);
    return configured.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY
               ? WINHTTP_ACCESS_TYPE_DEFAULT_PROXY
               : WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY;
}

HWND makeWindow() {
    static const ATOM windowClass = [] {
        WNDCLASSEXW description{};
        description.cbSize = sizeof description;
        description.lpfnWndProc = DefWindowProcW;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = kWindowClass;
        return RegisterClassExW(&description);
    }();
    if (!windowClass)
        throw EHTTPError(lastError("the HTTP engine cannot register its window"));
    const HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw EHTTPError(lastError("the HTTP engine cannot make its window"));
    return window;
}

} // namespace

WinHttpEngine::WinHttpEngine() : window_(makeWindow()) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&windowProc));
}

WinHttpEngine::~WinHttpEngine() {
    Cancel();
    MSG message;
    while (PeekMessageW(&message, window_, kReportMessage, kReportMessage, PM_REMOVE))
        delete reinterpret_cast<Report*>(message.lParam);
    DestroyWindow(window_);
}

void WinHttpEngine::Start(const THTTPRequest& request, TObserver& observer) {
    if (!request.CAFile.empty())
        throw EHTTPError(
            "WinHTTP trusts the system's certificate store, not a file of authorities");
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

    session_.reset(WinHttpOpen(userAgent.c_str(), proxyAccess(), WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    // A system without the automatic proxy (before Windows 8.1) has its default.
    if (!session_)
        session_.reset(WinHttpOpen(userAgent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                   WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                                   WINHTTP_FLAG_ASYNC));
    if (!session_)
        throw EHTTPError(lastError("WinHTTP cannot open a session"));
    if (WinHttpSetStatusCallback(session_.get(), &onStatus, WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS,
                                 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
        close();
        throw EHTTPError(lastError("WinHTTP cannot report on the transfer"));
    }
    connection_.reset(WinHttpConnect(session_.get(), host.c_str(), port, 0));
    request_.reset(connection_
                       ? WinHttpOpenRequest(connection_.get(), L"GET", path.c_str(), L"HTTP/1.0",
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            address.Secure() ? WINHTTP_FLAG_SECURE : 0)
                       : nullptr);
    if (!request_) {
        const std::string why = lastError("WinHTTP cannot make the request");
        close();
        throw EHTTPError(why);
    }
    callback_ = new Callback{window_, ++serial_};
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(callback_);
    if (!WinHttpSetOption(request_.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
        delete std::exchange(callback_, nullptr);
        const std::string why = lastError("WinHTTP refused the request's context");
        close();
        throw EHTTPError(why);
    }
    // One connection per request, ended with it; the check decides on redirects.
    DWORD disabled =
        WINHTTP_DISABLE_KEEP_ALIVE | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
    DWORD headerLimit = kMaxHeaderLine;
    const int stall = static_cast<int>(request.StallTimeOut.count());
    if (!WinHttpSetOption(request_.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disabled,
                          sizeof disabled) ||
        !WinHttpSetOption(request_.get(), WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &headerLimit,
                          sizeof headerLimit) ||
        !WinHttpSetTimeouts(request_.get(), 0, static_cast<int>(request.ConnectTimeOut.count()),
                            stall, stall) ||
        (!headers.empty() &&
         !WinHttpAddRequestHeaders(request_.get(), headers.c_str(), DWORD(-1),
                                   WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))) {
        const std::string why = lastError("WinHTTP refused a setting");
        close();
        throw EHTTPError(why);
    }

    observer_ = &observer;
    response_ = THTTPResponse{};
    maxBodySize_ = request.MaxBodySize;
    declaredLength_.reset();
    certificateFailure_ = 0;
    stallTimeOut_ = static_cast<UINT>(request.StallTimeOut.count());
    SetTimer(window_, kDeadlineTimer, static_cast<UINT>(request.TimeLeft.count()), nullptr);
    if (!WinHttpSendRequest(request_.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            WINHTTP_NO_REQUEST_DATA, 0, 0, context)) {
        const std::string why = lastError("WinHTTP cannot send the request");
        observer_ = nullptr;
        close();
        throw EHTTPError(why);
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
    case WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED:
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
    auto* engine = reinterpret_cast<WinHttpEngine*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kReportMessage) {
        const std::unique_ptr<Report> report(reinterpret_cast<Report*>(lParam));
        // Reports of a request that has ended are old news.
        if (engine->observer_ && report->serial == engine->serial_)
            engine->handle(*report);
        return 0;
    }
    if (message == WM_TIMER && (wParam == kDeadlineTimer || wParam == kStallTimer)) {
        if (engine->observer_)
            engine->end(THTTPResponse::TEnd::Failed, wParam == kDeadlineTimer
                                                         ? "the transfer took too long"
                                                         : "the server sent nothing for too long");
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void WinHttpEngine::handle(const Report& report) {
    // WinHTTP's own receive time-out does not cover every wait (Wine's none
    // before the headers): from the request on, whatever the server sends
    // restarts this one. Connecting has its own limit. Wine reports the
    // request's completion only once the headers are in, so the timer starts
    // as the request goes out.
    if (report.status == WINHTTP_CALLBACK_STATUS_SENDING_REQUEST ||
        report.status == WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED ||
        report.status == WINHTTP_CALLBACK_STATUS_READ_COMPLETE)
        SetTimer(window_, kStallTimer, stallTimeOut_, nullptr);
    switch (report.status) {
    case WINHTTP_CALLBACK_STATUS_CONNECTING_TO_SERVER:
        observer_->AddressFound();
        break;
    case WINHTTP_CALLBACK_STATUS_SENDING_REQUEST:
        // After TLS's handshake, as libcurl's "connected" is.
        observer_->Connected();
        break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        if (!WinHttpReceiveResponse(request_.get(), nullptr))
            end(THTTPResponse::TEnd::Failed, lastError("WinHTTP cannot receive the response"));
        break;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        headersArrived();
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        if (report.data.empty()) {
            if (declaredLength_ && response_.Body.size() < *declaredLength_)
                end(THTTPResponse::TEnd::Failed, "the connection closed before the whole body");
            else
                end(THTTPResponse::TEnd::Completed);
        } else if (response_.Body.size() + report.data.size() > maxBodySize_) {
            end(THTTPResponse::TEnd::TooLarge);
        } else {
            response_.Body += report.data;
            readMore();
        }
        break;
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
        certificateFailure_ = report.error;
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        end(THTTPResponse::TEnd::Failed,
            certificateFailure_
                ? certificateText(certificateFailure_) + " (" + errorText(report.error) + ")"
                : errorText(report.error));
        break;
    }
}

void WinHttpEngine::headersArrived() {
    // WinHTTP takes what is not HTTP for an HTTP/0.9 answer; libcurl, and the check, do not.
    const std::optional<std::wstring> version = header(request_.get(), WINHTTP_QUERY_VERSION);
    if (!version || version->rfind(L"HTTP/1.", 0) != 0) {
        end(THTTPResponse::TEnd::Failed, "the server's answer is not HTTP/1");
        return;
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(request_.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        end(THTTPResponse::TEnd::Failed, lastError("WinHTTP gave no status"));
        return;
    }
    response_.Status = static_cast<long>(status);
    if (const auto head = header(request_.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF)) {
        std::size_t lineStart = 0;
        for (std::size_t lineEnd; (lineEnd = head->find(L"\r\n", lineStart)) != std::wstring::npos;
             lineStart = lineEnd + 2)
            if (lineEnd - lineStart > kMaxHeaderLine) {
                end(THTTPResponse::TEnd::Failed, "a header line is longer than 100 KiB");
                return;
            }
    }
    if (const auto length = header(request_.get(), WINHTTP_QUERY_CONTENT_LENGTH)) {
        try {
            declaredLength_ = std::stoull(*length);
        } catch (const std::exception&) {
            end(THTTPResponse::TEnd::Failed, "the server declared a length that is no number");
            return;
        }
        if (*declaredLength_ > maxBodySize_) {
            end(THTTPResponse::TEnd::TooLarge);
            return;
        }
    }
    if (const auto location = header(request_.get(), WINHTTP_QUERY_LOCATION))
        response_.Location = Narrow(*location);
    readMore();
}

void WinHttpEngine::readMore() {
    if (!WinHttpReadData(request_.get(), callback_->buffer.data(),
                         static_cast<DWORD>(callback_->buffer.size()), nullptr))
        end(THTTPResponse::TEnd::Failed, lastError("WinHTTP cannot read the body"));
}

void WinHttpEngine::end(THTTPResponse::TEnd end, std::string failure) {
    response_.End = end;
    response_.Failure = std::move(failure);
    TObserver* observer = std::exchange(observer_, nullptr);
    close();
    observer->Ended(std::move(response_));
}

void WinHttpEngine::close() {
    KillTimer(window_, kDeadlineTimer);
    KillTimer(window_, kStallTimer);
    // Closing the request makes WinHTTP's last report of it, which frees its
    // callback; reports still on their way carry an old serial.
    request_.reset();
    connection_.reset();
    session_.reset();
    callback_ = nullptr;
    ++serial_;
}
