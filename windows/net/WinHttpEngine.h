#pragma once

#include "check/HTTPEngine.h"
#include "windows/net/BodyPacing.h"
#include "windows/net/MessageWindow.h"

#include <memory>
#include <string>
#include <windows.h>
#include <winhttp.h>

// The HTTP engine on Windows: WinHTTP in asynchronous mode, so that the
// system's proxy settings, certificate store and TLS apply. WinHTTP reports on
// threads of its own, and there the engine takes the steps that need nothing
// of the window's (receiving the response, reading the head, asking what has
// arrived and reading it); what the check must hear of is posted to the
// thread's message-only window (MessageWindow.h), so that the check hears of
// it on the window's thread, from the message loop it waits in, and never
// waits for a crossing back. The body is gathered on WinHTTP's side, and the
// window takes it as BodyPacing.h says. What WinHTTP's errors mean is
// WinHttpFailure.h's. WinHTTP and its session are made at the
// first request, not when the program starts, and the session is kept for the
// next: its way to a proxy is decided as it opens. A request's handle is
// closed only once the steps WinHTTP's threads take on it have ended, and
// they take none after the engine has begun to close it (HandleCalls.h).
class WinHttpEngine : public THTTPEngine, private MessageTarget {
public:
    WinHttpEngine();
    // The check's and the download's engine maker.
    static std::unique_ptr<THTTPEngine> New() { return std::make_unique<WinHttpEngine>(); }
    ~WinHttpEngine() override;
    WinHttpEngine(const WinHttpEngine&) = delete;
    WinHttpEngine& operator=(const WinHttpEngine&) = delete;

    void Start(const THTTPRequest& request, TObserver& observer) override;
    void Cancel() override;
    void Hold() override;
    void Resume() override;

private:
    struct HandleCloser {
        void operator()(HINTERNET handle) const;
    };
    using Handle = std::unique_ptr<void, HandleCloser>;
    struct RequestState;
    struct Report;

    static void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information,
                                  DWORD length);
    void Delivered(std::unique_ptr<TPosted> posted) override;

    static void readHead(HINTERNET request, Report& report);
    static bool askWhatArrived(HINTERNET request);
    void handle(const Report& report);
    void takeBody();
    void takeHeld();
    void end(THTTPFailure failure, const std::string& why);
    // The observer declined the rest: it hears nothing more.
    void stop();
    void close();

    Handle session_;
    std::wstring userAgent_; // the session's
    Handle connection_;
    Handle request_;
    std::shared_ptr<RequestState> state_; // of the running request
    std::string taken_;                   // the body the window took last
    BodyPacing pacing_;
    // The observer takes no body: what arrives waits, and so does the end.
    bool held_ = false;
    std::unique_ptr<Report> heldEnd_;
    unsigned long long serial_ = 0;
    TObserver* observer_ = nullptr;
    bool connected_ = false;
    DWORD certificateFailure_ = 0;
};
