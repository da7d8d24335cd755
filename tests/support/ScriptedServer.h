#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#ifdef _WIN32
#include <winsock2.h>
#endif

class RefusedPort;

// A server on loopback (127.0.0.1, or [::1]) that answers every connection with
// the same script, one connection after the other, for behaviour a real web
// server does not show.
class ScriptedServer {
public:
#ifdef _WIN32
    using Socket = SOCKET;
#else
    using Socket = int;
#endif
    using Script = std::function<void(Socket socket, ScriptedServer& server)>;
    enum class Loopback { IPv4, IPv6 };

    explicit ScriptedServer(Script script, Loopback loopback = Loopback::IPv4);
    // On the port that refused connections until now: a server that comes up
    // late, as one does before the network is up.
    ScriptedServer(Script script, RefusedPort& port);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::uint16_t port() const {
        return port_;
    }
    std::string url(std::string_view path = "/update.txt") const;
    int connections() const {
        return connections_;
    }

    // For scripts: waits until the server stops or the time has passed; gives
    // true when the server is stopping.
    bool waitForStop(std::chrono::milliseconds time);

    // Reads the request head (up to its blank line, or what came before the
    // client went quiet); gives what was read.
    static std::string readRequest(Socket socket);
    // Sends everything or as much as the peer takes; gives false when it stopped taking.
    static bool send(Socket socket, std::string_view bytes);
    // Ends the connection with a reset when the script closes it, as a server
    // that crashed mid-way.
    static void reset(Socket socket);
    // A whole response with the given status line, headers and body.
    static std::string response(std::string_view status, std::string_view body,
                                std::string_view headers = "");

private:
    void serve();

    Script script_;
    Loopback loopback_;
    Socket listener_;
    std::uint16_t port_ = 0;
    std::atomic<int> connections_ = 0;
    std::mutex mutex_;
    std::condition_variable stopChanged_;
    bool stopping_ = false;
    std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections: bound, never listening, so no
// other program can take it while the test runs.
class RefusedPort {
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    std::uint16_t port() const { return port_; }

private:
    friend class ScriptedServer;

    ScriptedServer::Socket socket_;
    std::uint16_t port_;
};

// The scripts the tests use more than once.
namespace scripts {
// Answers with these bytes as they stand, then closes.
ScriptedServer::Script sendRaw(std::string bytes);
// Answers with this status and body, then closes.
ScriptedServer::Script answer(std::string status, std::string body, std::string headers = "");
// Answers with a redirect of this status to where `target` says.
ScriptedServer::Script redirectTo(std::string status,
                                  std::function<std::string(ScriptedServer&)> target);
// Accepts, reads the request and never answers.
ScriptedServer::Script neverAnswer();
// Answers with this body and offers to keep the connection; counts in `closed`
// the connections that the client closed within `patience` after the answer.
ScriptedServer::Script answerKeepingAlive(std::string body, std::atomic<int>& closed,
                                          std::chrono::milliseconds patience);
} // namespace scripts
