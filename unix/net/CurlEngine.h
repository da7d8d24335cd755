#pragma once

#include "check/HTTPEngine.h"
#include "unix/net/CurlTransferRunner.h"

#include <array>
#include <memory>

// The HTTP engine on Linux: libcurl, driven from the Qt event loop. All the
// protocol work stays in libcurl; this only turns its callbacks into the
// engine's reports.
class CurlEngine : public THTTPEngine {
public:
    CurlEngine();
    ~CurlEngine() override;

    void Start(const THTTPRequest& request, TObserver& observer) override;
    void Cancel() override;

private:
    struct EasyDeleter {
        void operator()(CURL* easy) const;
    };

    static curl_socket_t openSocket(void* engine, curlsocktype, curl_sockaddr* address);
    static int connectionStands(void* engine, char*, char*, int, int);
    static std::size_t keepBody(char* data, std::size_t, std::size_t count, void* engine);

    void finish(CURLcode result, const std::string& failure);

    CurlTransferRunner runner_;
    std::unique_ptr<CURL, EasyDeleter> easy_;
    TObserver* observer_ = nullptr;
    std::size_t maxBodySize_ = 0;
    THTTPResponse response_;
    std::array<char, CURL_ERROR_SIZE> error_{};
};
