/*
 * A small TCP server on loopback whose answers are scripts, for tests that need exact control of a
 * connection. One thread accepts a client, runs the script on its socket and closes it before
 * taking the next, so a slow script holds up the clients behind it. The destructor sets a flag
 * that the accept loop and waiting scripts watch, then joins the thread. RefusedPort is the
 * counterpart that turns clients away, and a server can later take over its port.
 */
#include "tests/support/ScriptedServer.h"

#include <stdexcept>
#include <utility>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// The few calls where Winsock and POSIX sockets differ.
#ifdef _WIN32
using socklen_t = int;
using pollfd = WSAPOLLFD;
// Winsock raises no signal on a broken connection and has no close-on-exec flag, so both constants
// are zero and change nothing where they are used.
constexpr int kNoSignal = 0;
constexpr int kCloseOnExec = 0;
const ScriptedServer::Socket kNoSocket = INVALID_SOCKET;

// It has the form of the POSIX call, so the code below is written once for both systems.
int poll(pollfd* sockets, unsigned long count, int milliseconds) {
    return WSAPoll(sockets, count, milliseconds);
}

void closeSocket(ScriptedServer::Socket socket) {
    closesocket(socket);
}

ScriptedServer::Socket acceptClient(ScriptedServer::Socket listener) {
    return accept(listener, nullptr, nullptr);
}

// Winsock is started once, for the whole test program.
const bool kWinsockStarted = [] {
    // This runs before main. If it fails, socket() gives no socket later and the constructors
    // below raise.
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}();
#else
// Without it, sending to a client that has gone would raise SIGPIPE and end the whole test
// program; with it, send just fails.
constexpr int kNoSignal = MSG_NOSIGNAL;
// Keeps the sockets out of programs that a test starts; an inherited copy would hold a connection
// open after it is closed here.
constexpr int kCloseOnExec = SOCK_CLOEXEC;
constexpr ScriptedServer::Socket kNoSocket = -1;

void closeSocket(ScriptedServer::Socket socket) {
    close(socket);
}

ScriptedServer::Socket acceptClient(ScriptedServer::Socket listener) {
    // An accepted socket does not take over the listener's close-on-exec flag, so it is set again.
    return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}
#endif

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

sockaddr_in6 loopback6() {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    return address;
}

// Needed because sockets are bound to port 0, which lets the system choose. The storage fits both
// address families, and the family says which one to read.
std::uint16_t boundPort(ScriptedServer::Socket socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.ss_family == AF_INET6
                     ? reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port
                     : reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

} // namespace

ScriptedServer::ScriptedServer(Script script, Loopback loopback)
    : script_(std::move(script)), loopback_(loopback) {
    const bool ipv6 = loopback == Loopback::IPv6;
    listener_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | kCloseOnExec, 0);
    // The leading :: is needed because the parameter of the same name hides the function.
    const sockaddr_in address4 = ::loopback(0);
    const sockaddr_in6 address6 = loopback6();
    const auto* address = ipv6 ? reinterpret_cast<const sockaddr*>(&address6)
                               : reinterpret_cast<const sockaddr*>(&address4);
    const socklen_t length = ipv6 ? sizeof address6 : sizeof address4;
    if (listener_ == kNoSocket || bind(listener_, address, length) != 0 ||
        listen(listener_, 16) != 0)
        throw std::runtime_error("the scripted server cannot listen");
    // The socket is already listening, so a client may connect as soon as the constructor returns;
    // it waits in the queue until the thread accepts it. The thread starts last because serve()
    // uses the members set before it.
    port_ = boundPort(listener_);
    thread_ = std::thread([this] { serve(); });
}

// The port that refused connections begins to accept them under the same number. The exchange
// leaves `port` without a socket, so its destructor does not close this one, and a second server
// made from it raises.
ScriptedServer::ScriptedServer(Script script, RefusedPort& port)
    : script_(std::move(script)), loopback_(Loopback::IPv4),
      listener_(std::exchange(port.socket_, kNoSocket)) {
    if (listener_ == kNoSocket || listen(listener_, 16) != 0)
        throw std::runtime_error("the scripted server cannot listen");
    port_ = boundPort(listener_);
    thread_ = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer() {
    {
        // Setting the flag under the lock keeps a script from missing the wake-up between its test
        // of the flag and its sleep. The listener is closed after the join because the thread
        // polls it until then.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopChanged_.notify_all();
    thread_.join();
    closeSocket(listener_);
}

std::string ScriptedServer::url(std::string_view path) const {
    const char* host = loopback_ == Loopback::IPv6 ? "[::1]" : "127.0.0.1";
    return "http://" + std::string(host) + ":" + std::to_string(port_) + std::string(path);
}

// True when the server is stopping, false when the time ran out first. A time of zero just reads
// the flag.
bool ScriptedServer::waitForStop(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex_);
    return stopChanged_.wait_for(lock, time, [this] { return stopping_; });
}

void ScriptedServer::serve() {
    while (!waitForStop(std::chrono::milliseconds(0))) {
        pollfd waiting{listener_, POLLIN, 0};
        // The wait is cut into 20 ms pieces so that the loop soon sees the stop flag when no
        // client comes.
        if (poll(&waiting, 1, 20) <= 0)
            continue;
        const Socket client = acceptClient(listener_);
        if (client == kNoSocket)
            continue;
        ++connections_;
        script_(client, *this);
        closeSocket(client);
    }
}

// Reads until the blank line that ends the headers, but gives up after 2 s of silence, when the
// client closes, or once 64 KiB have come. It then returns what it has, perhaps nothing. The whole
// text is searched each time, so an end mark split between two reads is still found.
std::string ScriptedServer::readRequest(Socket socket) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd waiting{socket, POLLIN, 0};
        if (poll(&waiting, 1, 2000) <= 0)
            break;
        const auto got = recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    return request;
}

bool ScriptedServer::send(Socket socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // One call may take just part of the bytes, so the loop goes on with the rest. False means
        // that the connection broke before the end.
        const auto sent = ::send(socket, bytes.data(), static_cast<int>(bytes.size()), kNoSignal);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void ScriptedServer::reset(Socket socket) {
    // Lingering for zero seconds makes the later close drop unsent data and send a reset instead
    // of a normal end. The socket is not closed here; serve() does that when the script returns.
    const linger reset{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset), sizeof reset);
}

std::string ScriptedServer::response(std::string_view status, std::string_view body,
                                     std::string_view headers) {
    // There is no Content-Length, so unless `headers` gives one the body ends when the connection
    // closes. Each line in `headers` must bring its own CR LF; the one added after them ends the
    // header block.
    return "HTTP/1.0 " + std::string(status) + "\r\nContent-Type: text/plain\r\n" +
           std::string(headers) + "\r\n" + std::string(body);
}

// Bound but not listening: connections are refused while the number stays reserved.
RefusedPort::RefusedPort() : socket_(::socket(AF_INET, SOCK_STREAM | kCloseOnExec, 0)) {
    const sockaddr_in address = loopback(0);
    if (socket_ == kNoSocket ||
        bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("no port to refuse connections on");
    port_ = boundPort(socket_);
}

RefusedPort::~RefusedPort() {
    if (socket_ != kNoSocket)
        closeSocket(socket_);
}

namespace scripts {

ScriptedServer::Script sendRaw(std::string bytes) {
    return [bytes = std::move(bytes)](ScriptedServer::Socket socket, ScriptedServer&) {
        // The request is read although it is not used, because closing a socket with unread data
        // can reset the connection and lose the answer.
        ScriptedServer::readRequest(socket);
        ScriptedServer::send(socket, bytes);
    };
}

ScriptedServer::Script answer(std::string status, std::string body, std::string headers) {
    return sendRaw(ScriptedServer::response(status, body, headers));
}

ScriptedServer::Script redirectTo(std::string status,
                                  std::function<std::string(ScriptedServer&)> target) {
    // The target is worked out per request: the script is made before its server, so the server's
    // port is not known until then.
    return [=](ScriptedServer::Socket socket, ScriptedServer& server) {
        ScriptedServer::readRequest(socket);
        ScriptedServer::send(socket, ScriptedServer::response(
                                         status, "moved", "Location: " + target(server) + "\r\n"));
    };
}

// `closed` is held by reference and must outlive the server. The Content-Length lets the client
// find the end of the body while the connection stays open.
ScriptedServer::Script answerKeepingAlive(std::string body, std::atomic<int>& closed,
                                          std::chrono::milliseconds patience) {
    return [body = std::move(body), &closed, patience](ScriptedServer::Socket socket,
                                                       ScriptedServer&) {
        ScriptedServer::readRequest(socket);
        ScriptedServer::send(socket,
                             ScriptedServer::response("200 OK", body,
                                                      "Connection: keep-alive\r\nContent-Length: " +
                                                          std::to_string(body.size()) + "\r\n"));
        pollfd waiting{socket, POLLIN, 0};
        char byte;
        // A closed connection becomes readable and recv then gives 0, which is counted. A byte
        // received, as from a second request, or no event within `patience` is not counted.
        if (poll(&waiting, 1, static_cast<int>(patience.count())) == 1 &&
            recv(socket, &byte, 1, 0) == 0)
            ++closed;
    };
}

ScriptedServer::Script neverAnswer() {
    return [](ScriptedServer::Socket socket, ScriptedServer& server) {
        ScriptedServer::readRequest(socket);
        // The server's destructor ends this wait early; the five minutes are just an upper limit.
        // Until then no other client is accepted.
        server.waitForStop(std::chrono::minutes(5));
    };
}

} // namespace scripts
