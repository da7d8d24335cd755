/*
 * Plays a publisher from start to end: it fills a site folder with a release, has the publisher's
 * tool write and sign update.txt there, and checks that the tool can verify it over http.
 * ServingFolder makes the script by which a ScriptedServer hands out that folder's files.
 * PublishRelease runs each step of the tool through `expect`, so the first unexpected exit status
 * ends the sequence with an exception. The server passed in must already be serving the same site
 * folder, since verify fetches from it.
 */
#include "tests/support/PublisherSite.h"

#include "tests/support/RunProgram.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the tool in the site and gives what it printed, or raises when it did
// not end with `status`.
ProgramRun expect(int status, const fs::path& tool, const std::vector<std::string>& arguments,
                  const fs::path& site) {
    const ProgramRun run = RunProgram(tool, arguments, site);
    if (run.status != status)
        throw std::runtime_error("update-checker-publish " + arguments.front() + " ended with " +
                                 std::to_string(run.status) + ", not " + std::to_string(status) +
                                 ":\n" + run.out + run.err);
    return run;
}

} // namespace

ScriptedServer::Script ServingFolder(const fs::path& folder) {
    // The folder is captured by copy because the script runs later, on the server's thread, when
    // the caller's path may be gone.
    return [folder](ScriptedServer::Socket socket, ScriptedServer&) {
        const std::string request = ScriptedServer::readRequest(socket);
        // Skips the 5 characters of "GET /" and stops at the next space: in "GET /update.txt
        // HTTP/1.1" that space is at 15, so 10 characters, "update.txt", remain. A request for "/"
        // gives the folder itself, which is no regular file and so gets the 404.
        const fs::path file = folder / request.substr(5, request.find(' ', 5) - 5);
        ScriptedServer::send(socket, fs::is_regular_file(file)
                                         ? ScriptedServer::response("200 OK", readFile(file))
                                         : ScriptedServer::response("404 Not Found", ""));
    };
}

PublishedRelease PublishRelease(const fs::path& tool, const fs::path& site, const fs::path& keys,
                                const ScriptedServer& server) {
    PublishedRelease published;
    published.bytes.resize(200 * 1024);
    // The bytes follow from their index alone, so each run publishes the same release; index 40
    // gives 280 + 3 = 283, kept to 27 by the mask.
    for (std::size_t i = 0; i < published.bytes.size(); ++i)
        published.bytes[i] = static_cast<char>((i * 7 + i / 13) & 0xFF);
    std::ofstream(site / "release.bin", std::ios::binary) << published.bytes;
    std::ofstream(site / "notes.txt", std::ios::binary) << "Faster checks.\nFewer clicks.\n";
    published.notesLog = {"Notes:Faster checks.", "  Fewer clicks."};

    expect(0, tool,
           {"write", "update.txt", "--version", "9.0.0.0", "--url", server.url("/release.bin"),
            "--date", "2026-03-15", "--release", "release.bin", "--notes", "notes.txt"},
           site);
    // The tool runs with the site as its folder and is given the key by its bare name, so the pair
    // has to be there before signing. copy_file raises when the target exists, so a site folder
    // can be used for one release only.
    for (const char* name : {"publisher.key", "publisher.pub"})
        fs::copy_file(keys / name, site / name);
    expect(0, tool, {"sign", "update.txt", "--key", "publisher.key"}, site);
    const std::string pub = readFile(site / "publisher.pub");
    const std::size_t line = pub.find('\n') + 1;
    published.publicKey = pub.substr(line, pub.find('\n', line) - line);

    const ProgramRun verified =
        expect(0, tool, {"verify", server.url(), "--public-key", published.publicKey}, site);
    if (verified.out.find("believed: yes") == std::string::npos)
        throw std::runtime_error("verify did not believe the served file:\n" + verified.out);
    // Holds its port until the function returns, so the connection stays refused for the whole run
    // of the tool.
    const RefusedPort refused;
    const ProgramRun failed =
        expect(1, tool,
               {"verify", "http://127.0.0.1:" + std::to_string(refused.port()) + "/update.txt",
                "--public-key", published.publicKey},
               site);
    // The first newline must also be the last character: "a\nb\n" has it at 1 rather than 3 and
    // raises, and so does a message with no newline.
    if (!failed.err.starts_with("update-checker-publish: fetching ") ||
        failed.err.find('\n') != failed.err.size() - 1)
        throw std::runtime_error("verify did not say in one line why the fetch failed:\n" +
                                 failed.err);
    return published;
}
