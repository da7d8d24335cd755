/*
 * Starts a program with posix_spawn, waits for it with a time limit and gives back its status and
 * what it printed. The child's output and errors go to two unnamed scratch files rather than
 * pipes, so it cannot block on a full pipe while the test only polls for its end. The files are
 * read once the child has been collected, and they vanish when the ScratchFile objects close them.
 */
#include "tests/support/RunProgram.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// A file of the test's own, gone once opened, that a child may write to.
class ScratchFile {
public:
    ScratchFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "run-XXXXXX").string();
        fd_ = mkstemp(pattern.data());
        if (fd_ < 0)
            throw std::runtime_error("no scratch file for a program's output");
        // The open descriptor keeps the data reachable without a name, so nothing stays behind
        // even when the test is killed.
        unlink(pattern.c_str());
    }
    ~ScratchFile() { close(fd_); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    int fd() const { return fd_; }
    std::string text() const {
        std::string text;
        char piece[4096];
        for (off_t at = 0;;) {
            // pread takes its own position because the child's descriptor shares this one's file
            // offset, which stands at the end of what the child wrote; a plain read would start
            // there and find nothing.
            const ssize_t read = pread(fd_, piece, sizeof piece, at);
            if (read <= 0)
                return text;
            text.append(piece, static_cast<std::size_t>(read));
            at += read;
        }
    }

private:
    int fd_;
};

} // namespace

ProgramRun RunProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder) {
    const ScratchFile out;
    const ScratchFile err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.fd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fd(), STDERR_FILENO);
    // Changes the folder in the child only; the test's own working folder stays as it is.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child the leader of a new group whose number is its own pid, which the
    // kill(-child) below relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // A failed start shares status -1 with a timeout; the text in `err` tells them apart.
    if (spawned != 0)
        return {-1, {}, "the program cannot be started"};

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // With WNOHANG, waitpid gives 0 as long as the child runs, so the loop looks again every 10 ms
    // until it has been collected.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The negative number reaches the whole group, so programs the child started there end
            // with it. The waitpid after it collects the child, so no zombie is left and its
            // output is complete when read.
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            return {-1, out.text(), err.text() + "\n(the program did not end within 20 s)"};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out.text(),
            err.text()};
}
