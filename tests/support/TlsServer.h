#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

// An https server on 127.0.0.1 (openssl s_server), with one of the test
// certificates, answering each path with a whole response of the test's own.
// On Linux each object starts a server of its own. Under Wine, where a test
// cannot start a Linux program, the fixture "tls_servers" runs one server per
// certificate, and each object puts its responses in a folder of its own in
// that server's folder.
class TlsServer {
public:
    // certificate: "good", "other-host", "expired" or "self-signed"; responses:
    // path (without its leading slash) to the bytes sent back, head included.
    TlsServer(const std::string& certificate, const std::map<std::string, std::string>& responses);
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    // Answers `path` with `response` too, from now on: a file that names the
    // server's own addresses.
    void serve(const std::string& path, const std::string& response);

    std::string url(const std::string& path) const;

    // The authority that issued the test certificates.
    static std::string authorityFile();

private:
    std::filesystem::path root_;
    std::string folder_; // under Wine: this object's, in the shared server's folder
    long long process_ = -1;
    std::uint16_t port_ = 0;
};
