#pragma once

#include "check/HTTPEngine.h"

#include <memory>
#include <windows.h>
#include <winhttp.h>

// The HTTP engine on Windows: WinHTTP in asynchronous mode, so that the
// system's proxy settings, certificate store and TLS apply. WinHTTP reports on
// threads of its own; each report is posted to a message-only window of the
// engine, so that the check hears of it on the window's thread, from the
// message loop it waits in. WinHTTP and the window are made at the first
// request, not when the program starts.
class WinHttpEngine : public THTTPEngine {
public:
    WinHttpEngine() = default;
    ~WinHttpEngine() override;
    WinHttpEngine(const WinHttpEngine&) = delete;
    WinHttpEngine& operator=(const WinHttpEngine&) = delete;

    void Start(const THTTPRequest& request, TObserver& observer) override;
    void Cancel() override;

private:
    struct HandleCloser {
        void operator()(HINTERNET handle) const;
    };
    using Handle = std::unique_ptr<void, HandleCloser>;
    struct Callback;
    struct Report;

    static void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information,
                                  DWORD length);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM, LPARAM);

    void handle(const Report& report);
    void headArrived();
    void readMore();
    void end(THTTPFailure failure, const std::string& why);
    // The observer declined the rest: it hears nothing more.
    void stop();
    void close();

    HWND window_ = nullptr;
    Handle session_;
    Handle connection_;
    Handle request_;
    Callback* callback_ = nullptr; // of the running request; WinHTTP's threads delete it
    unsigned long long serial_ = 0;
    TObserver* observer_ = nullptr;
    bool connected_ = false;
    DWORD certificateFailure_ = 0;
};
