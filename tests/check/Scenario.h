#pragma once

#include "check/HTTPFailure.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TlsServer.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The servers of one row of a table and the address the check is given.
struct CheckScenario {
    std::unique_ptr<ScriptedServer> plain;
    std::unique_ptr<TlsServer> tls;
    std::unique_ptr<RefusedPort> refused;
    std::string address;
};

// One row of a table every desktop's check runs: its servers, the log a check
// of them writes after "Begin Update ...", the same on every desktop
// ("{address}" stands for the checked address, "{server}" for its scheme,
// host and port), and why the transfer ended.
struct CheckCase {
    std::string name;
    std::function<CheckScenario()> servers;
    std::vector<std::string> log;
    THTTPFailure failure;
};

// A row's servers: a scripted server, on IPv4 or IPv6 loopback.
inline CheckScenario
ScriptedScenario(ScriptedServer::Script script,
                 ScriptedServer::Loopback loopback = ScriptedServer::Loopback::IPv4) {
    CheckScenario scenario;
    scenario.plain = std::make_unique<ScriptedServer>(std::move(script), loopback);
    scenario.address = scenario.plain->url();
    return scenario;
}

// A row's address, with no server of its own.
inline CheckScenario AddressScenario(std::string address) {
    CheckScenario scenario;
    scenario.address = std::move(address);
    return scenario;
}

inline void PrintTo(const CheckCase& row, std::ostream* out) {
    *out << row.name;
}

// The log lines of a row, its address in place of "{address}" and "{server}".
inline std::vector<std::string> LogOfCase(const CheckCase& row, const std::string& address) {
    const std::string server = address.substr(0, address.find('/', address.find("://") + 3));
    std::vector<std::string> log{"Begin Update ..."};
    for (std::string line : row.log) {
        for (const auto& [mark, text] : {std::pair{"{address}", address}, {"{server}", server}})
            if (const auto at = line.find(mark); at != std::string::npos)
                line.replace(at, std::string_view(mark).size(), text);
        log.push_back(line);
    }
    return log;
}

// The row's name as one word, for test frameworks that want one.
inline std::string NameOfCase(const std::string& name) {
    std::string word;
    for (const char c : name)
        word +=
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    return word;
}
