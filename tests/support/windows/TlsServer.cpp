/*
 * Serves responses over https by writing them as files into the folder of a server that already
 * runs, whose port is read from its file "port". Objects share that server and are kept apart by a
 * subfolder each, which url() puts into every address.
 */
#include "tests/support/TlsServer.h"

#include <fstream>
#include <stdexcept>
#include <windows.h>

TlsServer::TlsServer(const std::string& certificate,
                     const std::map<std::string, std::string>& responses)
    : root_(std::filesystem::path(TLS_SERVERS_DIR) / certificate) {
    // Each object answers from a folder of its own in the shared server's, so
    // that its paths end in the names it was given.
    static int servers = 0;
    // Process 1234 gets "1234-0", then "1234-1", so test programs running at once do not collide
    // either.
    folder_ = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(servers++);
    std::filesystem::create_directories(root_ / folder_);
    for (const auto& [path, response] : responses)
        serve(path, response);
    std::ifstream portFile(root_ / "port");
    int port = 0;
    portFile >> port;
    // The port stays 0 when the file is missing or holds no number.
    if (port <= 0)
        throw std::runtime_error("the fixture's openssl s_server for " + certificate +
                                 " does not run");
    port_ = static_cast<std::uint16_t>(port);
}

TlsServer::~TlsServer() {
    // With an error code remove_all reports a failed removal without throwing, which a destructor
    // must not do.
    std::error_code ignored;
    std::filesystem::remove_all(root_ / folder_, ignored);
}

void TlsServer::serve(const std::string& path, const std::string& response) {
    std::ofstream(root_ / folder_ / path, std::ios::binary) << response;
}

std::string TlsServer::url(const std::string& path) const {
    return "https://localhost:" + std::to_string(port_) + "/" + folder_ + "/" + path;
}

std::string TlsServer::authorityFile() {
    return std::string(CERTIFICATE_DIR) + "/ca.pem";
}
