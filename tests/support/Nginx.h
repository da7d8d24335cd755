#pragma once

#include <fstream>
#include <string>
#include <string_view>

// The address of a file on the tests' private nginx (started by CTest before
// the tests that need it).
inline std::string nginxUrl(std::string_view path) {
    std::ifstream portFile(NGINX_PORT_FILE);
    std::string port;
    portFile >> port;
    return "http://127.0.0.1:" + port + std::string(path);
}
