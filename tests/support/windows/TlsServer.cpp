#include "tests/support/TlsServer.h"

#include <fstream>
#include <stdexcept>
#include <windows.h>

TlsServer::TlsServer(const std::string& certificate,
                     const std::map<std::string, std::string>& responses)
    : root_(std::filesystem::path(TLS_SERVERS_DIR) / certificate) {
    static int servers = 0;
    const std::string prefix =
        std::to_string(GetCurrentProcessId()) + "-" + std::to_string(servers++) + "-";
    for (const auto& [path, response] : responses) {
        names_[path] = prefix + path;
        std::ofstream(root_ / names_[path], std::ios::binary) << response;
    }
    std::ifstream portFile(root_ / "port");
    int port = 0;
    portFile >> port;
    if (port <= 0)
        throw std::runtime_error("the fixture's openssl s_server for " + certificate +
                                 " does not run");
    port_ = static_cast<std::uint16_t>(port);
}

TlsServer::~TlsServer() {
    for (const auto& [path, name] : names_)
        std::filesystem::remove(root_ / name);
}

std::string TlsServer::url(const std::string& path) const {
    const auto name = names_.find(path);
    return "https://localhost:" + std::to_string(port_) + "/" +
           (name == names_.end() ? path : name->second);
}

std::string TlsServer::authorityFile() {
    return std::string(CERTIFICATE_DIR) + "/ca.pem";
}
