#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>

// An https server on 127.0.0.1 (openssl s_server), with one of the test
// certificates, answering each path with a whole response of the test's own.
class TlsServer {
public:
    // certificate: "good", "other-host", "expired" or "self-signed"; responses:
    // path (without its leading slash) to the bytes sent back, head included.
    TlsServer(const std::string& certificate, const std::map<std::string, std::string>& responses);
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    std::string url(const std::string& path) const;

    // The authority that issued the test certificates.
    static std::string authorityFile();

private:
    std::filesystem::path root_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};
