#include "windows/net/WinHttpEngine.h"

#include "address/WebAddress.h"
#include "check/EngineRules.h"
#include "check/HTTPError.h"
#include "trust/Base64.h"
#include "windows/Text.h"
#include "windows/net/HandleCalls.h"
#include "windows/net/WinHttp.h"
#include "windows/net/WinHttpFailure.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// What WinHTTP's threads share with the engine about one request: the window
// its reports go to, the buffer it reads into, the body that waits for the
// window, and the calls made on the request's handle, which end before the
// handle closes. WinHTTP knows it by a number, its context, never by its
// address: under Wine a report of a request may come after the request's
// handle has closed, and must then find nothing, not a later request's state
// made where the closed one was. It lives while the engine runs the request
// or a report of WinHTTP's uses it, and is forgotten when WinHTTP closes the
// request's handle.
struct WinHttpEngine::RequestState {
    RequestState(DWORD_PTR context, HWND window, UINT_PTR engine, unsigned long long serial)
        : context(context), window(window), engine(engine), serial(serial) {}

    // A new request's state, known by its context until Forget.
    static std::shared_ptr<RequestState> Make(HWND window, UINT_PTR engine,
                                              unsigned long long serial);
    // The state WinHTTP's report names, or null once it is forgotten.
    static std::shared_ptr<RequestState> Find(DWORD_PTR context);
    static void Forget(DWORD_PTR context);

    const DWORD_PTR context;
    HWND window;
    UINT_PTR engine; // the engine's number on the window
    unsigned long long serial;
    HandleCalls calls; // WinHTTP's threads' calls on the request's handle
    std::array<char, kEngineReadSize> buffer{};
    std::mutex mutex;
    std::string arrived; // the body read and not yet taken by the window
    bool told = false;   // a report that some has arrived is on its way
    bool paused = false; // reading waits for the window to take what has arrived

private:
    struct Known {
        std::mutex mutex;
        std::unordered_map<DWORD_PTR, std::shared_ptr<RequestState>> states;
        DWORD_PTR last = 0;
    };
    static Known& known() {
        static Known states;
        return states;
    }
};

std::shared_ptr<WinHttpEngine::RequestState>
WinHttpEngine::RequestState::Make(HWND window, UINT_PTR engine, unsigned long long serial) {
    Known& all = known();
    const std::lock_guard lock(all.mutex);
    const auto made = std::make_shared<RequestState>(++all.last, window, engine, serial);
    all.states.emplace(made->context, made);
    return made;
}

std::shared_ptr<WinHttpEngine::RequestState> WinHttpEngine::RequestState::Find(DWORD_PTR context) {
    Known& all = known();
    const std::lock_guard lock(all.mutex);
    const auto found = all.states.find(context);
    return found == all.states.end() ? nullptr : found->second;
}

void WinHttpEngine::RequestState::Forget(DWORD_PTR context) {
    Known& all = known();
    const std::lock_guard lock(all.mutex);
    all.states.erase(context);
}

// One report of WinHTTP's, on its way to the window's thread.
struct WinHttpEngine::Report : TPosted {
    enum class Kind {
        AddressFound,
        Sending,
        Head,
        Body,        // some of the body has arrived: the window takes it from the state
        Ended,       // the whole body has come, or WinHTTP's answer is refused
        Certificate, // the server's certificate failed: `error` holds why
        Failed,      // WinHTTP's `error`, in `step` if it was one the engine took
    };
    Report(unsigned long long serial, Kind kind) : serial(serial), kind(kind) {}

    unsigned long long serial;
    Kind kind;
    DWORD error = 0;
    const char* step = nullptr;
    THTTPFailure failure = THTTPFailure::None;
    std::string why;
    THTTPHead head;
    bool full = false; // Body: reading waits until the window takes what has arrived
};
namespace {

constexpr char kReadFailed[] = "WinHTTP cannot read the body";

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

std::optional<std::string> narrow(const std::optional<std::wstring>& value) {
    return value ? std::optional<std::string>(Narrow(*value)) : std::nullopt;
}

// Each value of a header the response gives, in order.
std::vector<std::string> headerValues(HINTERNET request, DWORD query) {
    const WinHttpApi& winhttp = WinHttp();
    std::vector<std::string> values;
    for (DWORD index = 0;;) {
        const DWORD asked = index;
        DWORD size = 0;
        winhttp.QueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, &index);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return values;
        std::wstring value(size / sizeof(wchar_t), L'\0');
        index = asked;
        if (!winhttp.QueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                                  &index) ||
            index <= asked)
            return values;
        value.resize(size / sizeof(wchar_t));
        values.push_back(Narrow(value));
    }
}

std::optional<std::uint64_t> declaredLength(HINTERNET request) {
    return DeclaredLength(narrow(header(request, WINHTTP_QUERY_TRANSFER_ENCODING)),
                          narrow(header(request, WINHTTP_QUERY_CONTENT_LENGTH)));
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

WinHttpEngine::WinHttpEngine() = default;

WinHttpEngine::~WinHttpEngine() {
    Cancel();
}

void WinHttpEngine::Start(const THTTPRequest& request, TObserver& observer) {
    const WinHttpApi& winhttp = WinHttp();
    const HWND window = Window();
    // The check's own reading of the address: WinHttpCrackUrl of Wine's
    // cannot read an IPv6 literal.
    const TWebAddress address = ParseWebAddress(request.URL);
    const INTERNET_PORT port = PortOf(address);
    std::wstring host = Widen(address.Host);
    const std::wstring target = Widen(address.Target());
    // An IPv6 literal is looked up without its brackets, and named with them.
    std::wstring headers;
    if (host.size() > 2 && host.front() == L'[') {
        headers += L"Host: " + host + L":" + std::to_wstring(port) + L"\r\n";
        host = host.substr(1, host.size() - 2);
    }
    // A user and password in the address go with the request, as libcurl
    // sends them on Linux.
    if (address.HasCredentials())
        headers += L"Authorization: Basic " + Widen(EncodeBase64(address.Credentials())) + L"\r\n";
    const std::wstring userAgent = Widen(request.UserAgent);

    const auto fail = [this](const char* what) {
        const std::string why = WinHttpLastError(what);
        close();
        throw EHTTPError(THTTPFailure::Other, why);
    };
    if (!session_ || userAgent != userAgent_) {
        session_.reset(winhttp.Open(userAgent.c_str(), proxyAccess(), WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
        if (!session_)
            fail("WinHTTP cannot open a session");
        // Only the reports the engine takes: those of each piece received
        // would double the calls for a fast body.
        const DWORD reports = WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER |
                              WINHTTP_CALLBACK_FLAG_SEND_REQUEST |
                              WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS |
                              WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_HANDLES;
        if (winhttp.SetStatusCallback(session_.get(), &onStatus, reports, 0) ==
            WINHTTP_INVALID_STATUS_CALLBACK) {
            session_.reset();
            fail("WinHTTP cannot report on the transfer");
        }
        userAgent_ = userAgent;
    }
    connection_.reset(winhttp.Connect(session_.get(), host.c_str(), port, 0));
    // The target goes as the address holds it, already escaped: WinHTTP
    // would escape some of its characters again.
    const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                        (address.Secure() ? WINHTTP_FLAG_SECURE : 0);
    request_.reset(connection_ ? winhttp.OpenRequest(connection_.get(), L"GET", target.c_str(),
                                                     L"HTTP/1.0", WINHTTP_NO_REFERER,
                                                     WINHTTP_DEFAULT_ACCEPT_TYPES, flags)
                               : nullptr);
    if (!request_)
        fail("WinHTTP cannot make the request");
    state_ = RequestState::Make(window, Number(), ++serial_);
    DWORD_PTR context = state_->context;
    if (!winhttp.SetOption(request_.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context,
                           sizeof context)) {
        RequestState::Forget(context);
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
    pacing_.Restart();
    held_ = false;
    heldEnd_.reset();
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

void WinHttpEngine::Hold() {
    held_ = true;
}

void WinHttpEngine::Resume() {
    if (!std::exchange(held_, false) || !observer_)
        return;
    pacing_.TakeSoon([this] { takeHeld(); });
}

// On WinHTTP's thread: the head as the engine contract has it, or why it is
// refused.
void WinHttpEngine::readHead(HINTERNET request, Report& report) {
    // WinHTTP takes what is not HTTP for an HTTP/0.9 answer; libcurl, and the check, do not.
    const std::optional<std::wstring> version = header(request, WINHTTP_QUERY_VERSION);
    report.kind = Report::Kind::Ended;
    report.failure = THTTPFailure::NotHttp;
    if (!version || version->rfind(L"HTTP/1.", 0) != 0) {
        report.why = "the server's answer is not HTTP/1";
        return;
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttp().QueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                                WINHTTP_NO_HEADER_INDEX)) {
        report.why = WinHttpLastError("WinHTTP gave no status");
        return;
    }
    THTTPHead& head = report.head;
    head.Status = static_cast<long>(status);
    // Windows refuses a larger head itself; Wine cuts its long lines instead.
    head.Size = header(request, WINHTTP_QUERY_RAW_HEADERS_CRLF).value_or(L"").size();
    if (head.Size > kMaxHeadSize) {
        report.failure = THTTPFailure::HeadTooLarge;
        report.why = HeadTooLargeText();
        return;
    }
    if (const auto why = WhyBodyUnreadable(narrow(header(request, WINHTTP_QUERY_TRANSFER_ENCODING)),
                                           headerValues(request, WINHTTP_QUERY_CONTENT_LENGTH))) {
        report.why = *why;
        return;
    }
    if (const auto location = header(request, WINHTTP_QUERY_LOCATION))
        head.Location = wireBytes(*location);
    head.DeclaredLength = declaredLength(request);
    report.kind = Report::Kind::Head;
    report.failure = THTTPFailure::None;
}

// Asks what has arrived, to read that (a read of more waits, under Wine,
// until that much has arrived, and a trickle would look like silence); false,
// with the error in GetLastError, when WinHTTP refuses.
bool WinHttpEngine::askWhatArrived(HINTERNET request) {
    return WinHttp().QueryDataAvailable(request, nullptr);
}

// WinHTTP's reports, on its threads. The steps that need nothing of the
// window's (receiving the response, reading the head, asking what has arrived
// and reading it) are taken here, so that the window's thread is never waited
// for: it takes what has come, and WinHTTP reads at most kReadAhead of the
// body ahead of it. A piece of the body makes no report unless the window must
// hear of it: a fast body comes in thousands of pieces.
void CALLBACK WinHttpEngine::onStatus(HINTERNET request, DWORD_PTR context, DWORD status,
                                      LPVOID information, DWORD length) {
    if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
        RequestState::Forget(context);
        return;
    }
    const std::shared_ptr<RequestState> state = RequestState::Find(context);
    if (!state)
        return;
    // Once the engine has marked the handle closing, a report makes no call
    // on it: it may be closed already.
    const HandleCalls::Call call = state->calls.Begin();
    if (!call)
        return;
    using Kind = Report::Kind;
    std::unique_ptr<Report> report;
    const auto make = [&](Kind kind) -> Report& {
        report = std::make_unique<Report>(state->serial, kind);
        return *report;
    };
    const auto failed = [&](const char* step) {
        const DWORD error = GetLastError();
        Report& failure = make(Kind::Failed);
        failure.error = error;
        failure.step = step;
    };
    bool readOn = false;
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_CONNECTING_TO_SERVER:
        make(Kind::AddressFound);
        break;
    case WINHTTP_CALLBACK_STATUS_SENDING_REQUEST:
        make(Kind::Sending);
        break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        if (WinHttp().ReceiveResponse(request, nullptr))
            return;
        failed("WinHTTP cannot receive the response");
        break;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        readHead(request, make(Kind::Head));
        readOn = report->kind == Kind::Head;
        break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE: {
        const DWORD available = *static_cast<const DWORD*>(information);
        if (available == 0) {
            make(Kind::Ended);
            break;
        }
        if (WinHttp().ReadData(request, state->buffer.data(),
                               std::min<DWORD>(available, state->buffer.size()), nullptr))
            return;
        failed(kReadFailed);
        break;
    }
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE: {
        if (length == 0) {
            make(Kind::Ended);
            break;
        }
        // The window is told once of what arrives until it takes it, and
        // again when reading must wait for it.
        bool tell = false;
        bool full = false;
        {
            const std::lock_guard lock(state->mutex);
            state->arrived.append(static_cast<const char*>(information), length);
            full = state->arrived.size() >= BodyPacing::kReadAhead;
            state->paused = full;
            tell = !std::exchange(state->told, true) || full;
        }
        if (tell)
            make(Kind::Body).full = full;
        readOn = !full;
        break;
    }
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        make(Kind::Failed).error = static_cast<const WINHTTP_ASYNC_RESULT*>(information)->dwError;
        break;
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
        make(Kind::Certificate).error = *static_cast<const DWORD*>(information);
        break;
    default:
        return;
    }
    // The report goes first: what the next step reports comes after it.
    const HWND window = state->window;
    const UINT_PTR engine = state->engine;
    if (report)
        Post(window, engine, std::move(report));
    if (readOn && !askWhatArrived(request)) {
        failed(kReadFailed);
        Post(window, engine, std::move(report));
    }
}

void WinHttpEngine::Delivered(std::unique_ptr<TPosted> posted) {
    const auto& report = static_cast<const Report&>(*posted);
    // Reports of a request that has ended are old news.
    if (observer_ && report.serial == serial_)
        handle(report);
}

void WinHttpEngine::handle(const Report& report) {
    using Kind = Report::Kind;
    // What arrives while the body is held is taken when it resumes, and the
    // end comes after it.
    if (held_ && report.kind == Kind::Body)
        return;
    if (held_ && (report.kind == Kind::Ended || report.kind == Kind::Failed)) {
        heldEnd_ = std::make_unique<Report>(report);
        return;
    }
    // The end of a request comes after the last of its body, as on every
    // desktop, though that may still wait for the window's timer.
    if ((report.kind == Kind::Ended || report.kind == Kind::Failed) && pacing_.Waiting()) {
        takeBody();
        if (!observer_)
            return;
    }
    switch (report.kind) {
    case Kind::AddressFound:
        observer_->AddressFound();
        break;
    case Kind::Sending:
        // After TLS's handshake, as libcurl's "connected" is.
        if (!std::exchange(connected_, true))
            observer_->Connected();
        break;
    case Kind::Head:
        if (!observer_->HeadArrived(report.head))
            stop();
        break;
    case Kind::Body:
        if (pacing_.TakeNow(report.full, [this] { takeBody(); }))
            takeBody();
        break;
    case Kind::Ended:
        end(report.failure, report.why);
        break;
    case Kind::Certificate:
        certificateFailure_ = report.error;
        break;
    case Kind::Failed: {
        const THTTPFailure failure = !report.step && certificateFailure_
                                         ? THTTPFailure::TlsFailed
                                         : WinHttpFailureOf(report.error, connected_);
        // Windows refuses a head larger than the engine's limit itself: the
        // same words as every engine's.
        if (failure == THTTPFailure::HeadTooLarge)
            end(failure, HeadTooLargeText());
        else if (report.step)
            end(failure, std::string(report.step) + ": " + WinHttpErrorText(report.error));
        else if (certificateFailure_)
            end(failure, CertificateFailureText(certificateFailure_) + " (" +
                             WinHttpErrorText(report.error) + ")");
        else
            end(failure, WinHttpErrorText(report.error));
        break;
    }
    }
}

// Takes what has arrived of the body; reading goes on if it waited for that.
void WinHttpEngine::takeBody() {
    pacing_.Stop();
    if (held_)
        return;
    pacing_.Taken();
    // The two buffers change places, and keep their room: a buffer made
    // again for each piece costs, under Wine, more than the transfer.
    taken_.clear();
    bool resume = false;
    {
        const std::lock_guard lock(state_->mutex);
        taken_.swap(state_->arrived);
        state_->told = false;
        resume = std::exchange(state_->paused, false);
    }
    if (!taken_.empty() && !observer_->BodyArrived(taken_))
        return stop();
    if (resume && !askWhatArrived(request_.get())) {
        const DWORD error = GetLastError();
        Report failure(serial_, Report::Kind::Failed);
        failure.error = error;
        failure.step = kReadFailed;
        handle(failure);
    }
}

// The body held until now, and then the end that waited for it.
void WinHttpEngine::takeHeld() {
    takeBody();
    if (observer_ && !held_ && heldEnd_) {
        const std::unique_ptr<Report> end = std::move(heldEnd_);
        handle(*end);
    }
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
    // Closing the request makes WinHTTP's last report of it, which forgets
    // its state; reports still on their way carry an old serial. The handle
    // closes once WinHTTP's threads have ended their calls on it, and they
    // begin none after the mark.
    pacing_.Stop();
    held_ = false;
    heldEnd_.reset();
    if (state_)
        state_->calls.Close();
    request_.reset();
    connection_.reset();
    state_ = nullptr;
    ++serial_;
}
