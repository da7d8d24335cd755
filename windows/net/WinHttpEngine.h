#pragma once

#include "check/HTTPEngine.h"

#include <memory>
#include <optional>
#include <windows.h>
#include <winhttp.h>

// The HTTP engine on Windows: WinHTTP in asynchronous mode, so that the
// system's proxy settings, certificate store and TLS apply. WinHTTP reports on
// threads of its own; each report is posted to a message-only window of the
// engine, so that the check hears of it on the window's thread, from the
// message loop it waits in.
class WinHttpEngine : public THTTPEngine {
public:
    WinHttpEngine();
    ~WinHttpEngine() override;
    WinHttpEngine(const WinHttpEngine&) = delete;
    WinHttpEngine& operator=(const WinHttpEngine&) = delete;

    void Start(const THTTPRequest& request, TObserver& observer) override;
    void Cancel() override;

private:
    struct HandleCloser {
        void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
    };
    using Handle = std::unique_ptr<void, HandleCloser>;
    struct Callback;
    struct Report;

    static void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information,
                                  DWORD length);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM, LPARAM);

    void handle(const Report& report);
    void headersArrived();
    void readMore();
    void end(THTTPResponse::TEnd end, std::string failure = {});
    void close();

    HWND window_;
    Handle session_;
    Handle connection_;
    Handle request_;
    Callback* callback_ = nullptr; // of the running request; WinHTTP's threads delete it
    unsigned long long serial_ = 0;
    TObserver* observer_ = nullptr;
    THTTPResponse response_;
    std::size_t maxBodySize_ = 0;
    UINT stallTimeOut_ = 0;
    std::optional<unsigned long long> declaredLength_;
    DWORD certificateFailure_ = 0;
};
