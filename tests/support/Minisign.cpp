/*
 * Runs the minisign program to make key pairs and signatures in a temporary folder that belongs to
 * one object. makeKeys leaves NAME.pub and NAME.key in that folder and sign finds the secret key
 * there by the same name, so a pair must be made before it signs. Both go through run, which waits
 * for the child and raises unless it exits with 0. The destructor removes the folder with the keys
 * and signed files in it.
 */
#include "tests/support/Minisign.h"

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

Minisign::Minisign() {
    std::string pattern = (fs::temp_directory_path() / "minisign-XXXXXX").string();
    // mkdtemp replaces the six X's in the string itself, so folder_ can take the name only after
    // this call.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no scratch folder for minisign");
    folder_ = pattern;
}

Minisign::~Minisign() {
    std::error_code ignored;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(folder_, ignored);
}

std::string Minisign::makeKeys(const std::string& name) {
    const fs::path pub = folder_ / (name + ".pub");
    run({"-G", "-W", "-f", "-p", pub.string(), "-s", (folder_ / (name + ".key")).string()});
    const std::string text = readFile(pub);
    // The key is the second line, after a comment: in "c\nRWx\n" `line` is 2 and the next newline
    // is at 5, so 3 characters are given back.
    const std::size_t line = text.find('\n') + 1;
    return text.substr(line, text.find('\n', line) - line);
}

std::string Minisign::sign(const std::string& keys, const std::string& content,
                           const std::vector<std::string>& arguments, const std::string& fileName) {
    fs::create_directories(folder_ / "files");
    const fs::path file = folder_ / "files" / fileName;
    // The unnamed stream is closed at the end of this statement, so the content is on disk before
    // minisign reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    std::vector<std::string> command{"-S",
                                     "-s",
                                     (folder_ / (keys + ".key")).string(),
                                     "-m",
                                     file.string(),
                                     "-x",
                                     file.string() + ".minisig"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    run(command);
    return content + readFile(file.string() + ".minisig");
}

void Minisign::run(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), MINISIGN_PROGRAM);
    std::vector<char*> argv;
    // argv points into these strings, so `arguments` must not change from here until the spawn;
    // the program's name was put in front before for that reason.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // What minisign says on success is of no interest; its errors are.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, MINISIGN_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The spawn is checked first because `child` would still be 0 after a failure, and waitpid(0)
    // waits for other children of the test.
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("minisign " + arguments[1] + " failed");
}
