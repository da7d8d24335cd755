#pragma once

#include "tests/support/ScriptedServer.h"
#include "tests/support/TlsServer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The servers of one hostile case and the address the check is given.
struct HostileScenario {
    std::unique_ptr<ScriptedServer> plain;
    std::unique_ptr<TlsServer> tls;
    std::string address;
};

// A server that misbehaves, or behaves in a way a check must get right, and the
// log a check of it writes after "Begin Update ...", the same on every
// desktop. "{address}" stands for the checked address. The check runs with a
// stall limit of 1 s and 3 s for the whole transfer, trusting the test
// authority, and ends within `seconds`.
struct HostileCase {
    std::string name;
    std::function<HostileScenario()> servers;
    std::vector<std::string> log;
    int seconds;
};

const std::vector<HostileCase>& HostileCases();
