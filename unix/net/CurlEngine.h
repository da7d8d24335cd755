#pragma once

#include "check/HTTPEngine.h"
#include "unix/net/CurlTransferRunner.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

// The HTTP engine on Linux: libcurl, driven from an event loop, the window's
// or the library's updater thread's. All the protocol work stays in libcurl;
// this only turns its callbacks into the engine's reports.
class CurlEngine : public THTTPEngine {
public:
    // https servers are checked against the system's trust store, or, for the
    // tests' own servers, the authorities of a PEM file.
    explicit CurlEngine(SocketLoop& loop, std::string authorities = {});
    ~CurlEngine() override;

    void Start(const THTTPRequest& request, TObserver& observer) override;
    void Cancel() override;
    void Hold() override;
    void Resume() override;

private:
    struct EasyDeleter {
        void operator()(CURL* easy) const;
    };

    static curl_socket_t openSocket(void* engine, curlsocktype, curl_sockaddr* address);
    static int connectionStands(void* engine, char*, char*, int, int);
    static std::size_t headLine(char* data, std::size_t, std::size_t count, void* engine);
    static std::size_t bodyPiece(char* data, std::size_t, std::size_t count, void* engine);

    bool headEnded();
    void finish(CURLcode result, const std::string& failure);

    std::string authorities_;
    CurlTransferRunner runner_;
    std::unique_ptr<CURL, EasyDeleter> easy_;
    TObserver* observer_ = nullptr;
    std::size_t headSize_ = 0;
    bool headWhole_ = false;
    bool headTooLarge_ = false;
    // Why the head was refused, its body unreadable alike (WhyBodyUnreadable).
    std::optional<std::string> bodyUnreadable_;
    bool held_ = false; // libcurl keeps the body's next piece until Resume
    std::array<char, CURL_ERROR_SIZE> error_{};
};
