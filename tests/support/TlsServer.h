#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

// An https server on 127.0.0.1 (openssl s_server), with one of the test
// certificates, answering each path with a whole response of the test's own.
// On Linux each object starts a server of its own. Under Wine, where a test
// cannot start a Linux program, the fixture "tls_servers" runs one server per
// certificate, and each object puts its responses, under names of its own, in
// that server's folder.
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
    std::map<std::string, std::string> names_; // path to the file served for it
    long long process_ = -1;
    std::uint16_t port_ = 0;
};
