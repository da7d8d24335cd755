/*
 * Plays a publisher's round trip with the real tool: make a release, write and sign its section,
 * then verify it over HTTP. PublishRelease must come first, because VerifyDownloads needs the
 * record it returns and the site it filled. ServingFolder reads a file anew for each request, so
 * when VerifyDownloads swaps release.bin the next answer carries the new bytes. A failed step in
 * PublishRelease raises, while VerifyDownloads collects its mismatches and goes on.
 */
#include "tests/support/PublisherSite.h"

#include "tests/support/RunProgram.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps Windows from changing line ends, which would alter the served bytes and so
// their hash. A file that cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the tool in the site and gives what it printed, or raises when it did
// not end with `status`.
ProgramRun expect(int status, const fs::path& tool, const std::vector<std::string>& arguments,
                  const fs::path& site) {
    // `arguments` must not be empty, as its first entry names the step in the message.
    const ProgramRun run = RunProgram(tool, arguments, site);
    if (run.status != status)
        throw std::runtime_error("update-checker-publish " + arguments.front() + " ended with " +
                                 std::to_string(run.status) + ", not " + std::to_string(status) +
                                 ":\n" + run.out + run.err);
    return run;
}

} // namespace

// The folder is copied into the script, so the caller's path need not outlive this call.
ScriptedServer::Script ServingFolder(const fs::path& folder) {
    return [folder](ScriptedServer::Socket socket, ScriptedServer&) {
        const std::string request = ScriptedServer::readRequest(socket);
        // A client may go before it asks: a download whose hash cannot start
        // ends before its request is sent.
        if (!request.starts_with("GET /"))
            return;
        // The name runs from position 5 to the next blank: in "GET /release.bin HTTP/1.1" that
        // blank is at 16, which gives 11 characters. "GET / " gives an empty name, which leads to
        // the folder itself and so to a 404.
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
    // A fixed formula gives the same bytes on every run; byte 13, for example, is 91 + 1 = 92.
    for (std::size_t i = 0; i < published.bytes.size(); ++i)
        published.bytes[i] = static_cast<char>((i * 7 + i / 13) & 0xFF);
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // tool reads it. The same holds for the notes.
    std::ofstream(site / "release.bin", std::ios::binary) << published.bytes;
    std::ofstream(site / "notes.txt", std::ios::binary) << "Faster checks.\nFewer clicks.\n";
    // The first line of notes carries the label and the next one is indented by two blanks.
    published.notesLog = {"Notes:Faster checks.", "  Fewer clicks."};

    expect(0, tool,
           {"write", "update.txt", "--version", "9.0.0.0", "--url", server.url("/release.bin"),
            "--date", "2026-03-15", "--release", "release.bin", "--notes", "notes.txt"},
           site);
    // The tool runs in the site and is given bare file names. copy_file raises when the target
    // exists, so a site can be published to once.
    for (const char* name : {"publisher.key", "publisher.pub"})
        fs::copy_file(keys / name, site / name);
    // Signing follows writing because the signature covers the finished text.
    expect(0, tool, {"sign", "update.txt", "--key", "publisher.key"}, site);
    const std::string pub = readFile(site / "publisher.pub");
    // The key is the second line of the .pub file, after a comment line. If no line end follows
    // it, substr takes the rest of the file.
    const std::size_t line = pub.find('\n') + 1;
    published.publicKey = pub.substr(line, pub.find('\n', line) - line);

    const ProgramRun verified =
        expect(0, tool, {"verify", server.url(), "--public-key", published.publicKey}, site);
    if (verified.out.find("believed: yes") == std::string::npos)
        throw std::runtime_error("verify did not believe the served file:\n" + verified.out);
    // It holds its port until the function returns, so no other program can start answering there
    // while the tool tries it.
    const RefusedPort refused;
    const ProgramRun failed =
        expect(1, tool,
               {"verify", "http://127.0.0.1:" + std::to_string(refused.port()) + "/update.txt",
                "--public-key", published.publicKey},
               site);
    // The first line end must also be the last character, which means exactly one line. Empty
    // output already fails the first test, so size() - 1 cannot wrap round.
    if (!failed.err.starts_with("update-checker-publish: fetching ") ||
        failed.err.find('\n') != failed.err.size() - 1)
        throw std::runtime_error("verify did not say in one line why the fetch failed:\n" +
                                 failed.err);
    return published;
}

std::vector<std::string> VerifyDownloads(const fs::path& tool, const fs::path& site,
                                         const PublishedRelease& published,
                                         const ScriptedServer& server) {
    const std::string size = std::to_string(published.bytes.size());
    std::string changed = published.bytes;
    // Flipping one bit keeps the size the same, so the difference can be seen only in the hash.
    // The rows with a byte more or fewer change the size instead: 204801 or 204799 against 204800.
    changed[1000] = static_cast<char>(changed[1000] ^ 1);
    const struct {
        const char* name;
        std::optional<std::string> served; // the release the site serves; none: no file
        std::string path;                  // the update file's
        int status;
        std::string says; // in what the tool printed
    } cases[] = {
        {"the release as published", published.bytes, "/update.txt", 0,
         "a reader logs:\n  Begin Download ...\n  Download Verified\ndownload verified: yes\n"},
        {"one byte changed", changed, "/update.txt", 1, "download: the file's SHA-256 is "},
        {"one byte changed, as a reader logs it", changed, "/update.txt", 1,
         "  Download Not Verified\ndownload verified: no\n"},
        {"one byte more", published.bytes + "x", "/update.txt", 1,
         "  Download Not Verified\ndownload verified: no\n"},
        {"one byte fewer", published.bytes.substr(1), "/update.txt", 1,
         "download: the file has " + std::to_string(published.bytes.size() - 1) + " bytes, not " +
             size + "\n"},
        {"no release", std::nullopt, "/update.txt", 1,
         "  Download Failed\n  Reason: the server answered with an error (status 404)\n"},
        {"no update file", published.bytes, "/missing.txt", 1,
         "update-checker-publish: fetching " + server.url("/missing.txt") +
             " failed: the server answered with an error (status 404)"},
    };
    std::vector<std::string> wrong;
    for (const auto& row : cases) {
        // Removed for every row, so that a row without a release finds no file from the row
        // before. Removing a file that is not there is no error.
        fs::remove(site / "release.bin");
        if (row.served)
            std::ofstream(site / "release.bin", std::ios::binary) << *row.served;
        // RunProgram is called directly, because expect() would raise at the first wrong status
        // and hide the later rows.
        const ProgramRun run = RunProgram(
            tool,
            {"verify", server.url(row.path), "--public-key", published.publicKey, "--download"},
            site);
        // Windows' console lines end in CR LF.
        std::string said = run.out + run.err;
        std::erase(said, '\r');
        if (run.status != row.status || said.find(row.says) == std::string::npos)
            wrong.push_back(std::string(row.name) + ": ended with " + std::to_string(run.status) +
                            ", not " + std::to_string(row.status) + ", or did not say\n" +
                            row.says + "\nbut:\n" + said);
    }
    // Put back once the rows are done, whatever the last of them served, so that the site can be
    // used again.
    std::ofstream(site / "release.bin", std::ios::binary) << published.bytes;
    return wrong;
}
