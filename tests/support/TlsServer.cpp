/*
 * Runs openssl s_server as a child process that serves the files of a temporary folder over https.
 * The constructor writes the responses, forks the server with that folder as its working folder,
 * and learns the port by polling the log the server prints to. Later calls of serve add files to
 * the same folder while the server runs. The destructor ends the child and removes the folder.
 */
#include "tests/support/TlsServer.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::filesystem::path certificateDir() {
    return CERTIFICATE_DIR;
}

// s_server names its port on a line "ACCEPT 127.0.0.1:PORT".
std::uint16_t acceptedPort(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("ACCEPT 127.0.0.1:"))
            return static_cast<std::uint16_t>(std::stoi(line.substr(17)));
    return 0;
}

} // namespace

TlsServer::TlsServer(const std::string& certificate,
                     const std::map<std::string, std::string>& responses) {
    static int servers = 0;
    // The process id keeps test programs that run side by side apart, and the counter does so for
    // the objects within one.
    root_ = std::filesystem::temp_directory_path() /
            ("tls-server-" + std::to_string(getpid()) + "-" + std::to_string(servers++));
    std::filesystem::create_directories(root_);
    for (const auto& [path, response] : responses)
        serve(path, response);

    const std::string cert = (certificateDir() / (certificate + ".pem")).string();
    const std::string key = (certificateDir() / (certificate + ".key")).string();
    const std::filesystem::path log = root_ / "s_server.log";
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, STDIN_FILENO);
        // Port 0 lets the system choose, so servers do not compete for a fixed number; the log is
        // the only place the choice shows up.
        if (chdir(root_.c_str()) == 0)
            execlp("openssl", "openssl", "s_server", "-accept", "127.0.0.1:0", "-cert",
                   cert.c_str(), "-key", key.c_str(), "-HTTP", static_cast<char*>(nullptr));
        // Reached only when chdir or the exec failed. _exit leaves at once, so the copy of the
        // test program does not run its exit handlers or flush its buffers a second time.
        _exit(127);
    }
    process_ = pid;
    // 250 tries of 20 ms allow the server about 5 s to name its port.
    for (int tries = 0; tries < 250 && port_ == 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        port_ = acceptedPort(log);
    }
    if (port_ == 0)
        throw std::runtime_error("openssl s_server did not start");
}

TlsServer::~TlsServer() {
    kill(static_cast<pid_t>(process_), SIGTERM);
    // The folder is removed only after the server has ended, as its log and working folder are in
    // there.
    waitpid(static_cast<pid_t>(process_), nullptr, 0);
    std::filesystem::remove_all(root_);
}

void TlsServer::serve(const std::string& path, const std::string& response) {
    // Written in binary because s_server's -HTTP mode sends the file as it stands, head included.
    std::ofstream(root_ / path, std::ios::binary) << response;
}

std::string TlsServer::url(const std::string& path) const {
    return "https://localhost:" + std::to_string(port_) + "/" + path;
}

std::string TlsServer::authorityFile() {
    return (certificateDir() / "ca.pem").string();
}
