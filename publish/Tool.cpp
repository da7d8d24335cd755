/*
 * Runs the publisher's three commands: write puts a release's section into a file, sign puts
 * minisign's signature after the content, and verify reads a file or a fetched address as a
 * reader's program would. RunTool hands over to runCommand, which picks the command by the first
 * argument and turns exceptions into messages and exit statuses: 0 for success, 1 for a refusal or
 * a failed check, 2 for wrong usage. Starting minisign, fetching and downloading are left to
 * TToolServices. Both write and sign build the whole new text before they call ReplaceFileContent,
 * so a refusal on the way there leaves the file untouched.
 */
#include "publish/Tool.h"

#include "address/WebAddress.h"
#include "check/BuildSettings.h"
#include "check/CheckFailure.h"
#include "check/HTTPError.h"
#include "convert/Ascii.h"
#include "convert/ConvertError.h"
#include "convert/DateTime.h"
#include "publish/Arguments.h"
#include "publish/Files.h"
#include "publish/GivenPublicKeys.h"
#include "publish/Refusal.h"
#include "publish/Section.h"
#include "publish/Verification.h"
#include "trust/Sha256.h"
#include "trust/SignedFile.h"
#include "version/ReleaseNotes.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

constexpr char kWriteUsage[] =
    "usage: update-checker-publish write FILE --version V --url U [--date yyyy-MM-dd]\n"
    "                                    [--release PATH] [--notes PATH] [--section NAME]\n"
    "Writes the program's section of the update-information file FILE, keeping the rest.\n"
    "  --version V     the release's version: four numbers from 0 to 65535\n"
    "  --url U         the http or https address the release is downloaded from\n"
    "  --date D        the release's date, written yyyy-MM-dd (today when not given)\n"
    "  --release PATH  the release file, whose SHA-256 and size are written\n"
    "  --notes PATH    a UTF-8 text file of release notes\n"
    "  --section NAME  the program's section (the build's own when not given)\n";

constexpr char kSignUsage[] =
    "usage: update-checker-publish sign FILE --key minisign.key [--as NAME]\n"
    "Signs FILE with minisign, replacing the signature it has.\n"
    "  --key PATH      minisign's secret key, which only minisign reads\n"
    "  --as NAME       the file's name as readers fetch it (its own name when not given)\n";

constexpr char kVerifyUsage[] =
    "usage: update-checker-publish verify FILE|URL --public-key KEY [--public-key KEY]\n"
    "                                    [--address URL] [--section NAME] [--max-age-days N]\n"
    "                                    [--download]\n"
    "Reads FILE, or fetches URL, as a program built with the public keys reads it.\n"
    "  --public-key KEY   minisign's public key: its RW... line, or its .pub file\n"
    "  --address URL      the address readers fetch the file from (URL when not given)\n"
    "  --section NAME     the program's section (the build's own when not given)\n"
    "  --max-age-days N   the build's age limit for signatures\n"
    "  --download         downloads the release the section names and checks its size\n"
    "                     and SHA-256, keeping nothing\n";

std::string usage() {
    return std::string("update-checker-publish writes, signs and verifies a program's "
                       "update-information file.\n") +
           kWriteUsage + kSignUsage + kVerifyUsage +
           "Each command's --help says more; update-checker-publish --help says this.\n";
}

// The usage of each command, for its --help and its usage errors.
const char* usageOf(const std::string& command) {
    if (command == "write")
        return kWriteUsage;
    if (command == "sign")
        return kSignUsage;
    if (command == "verify")
        return kVerifyUsage;
    // For an unknown or missing command runCommand then prints the general usage.
    return nullptr;
}

// The local calendar day as yyyy-MM-dd. If the local time cannot be had, the text stays empty,
// which CheckSection refuses as a date.
std::string today() {
    const std::time_t now = std::time(nullptr);
    char text[16] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%Y-%m-%d", local);
    return text;
}

// The release file's SHA-256 and size, read once, a piece at a time.
TReleaseFile releaseFile(const std::string& name) {
    const std::string what = "the release file " + name;
    std::ifstream in = OpenToRead(PathOf(name), what);
    TSha256 hash;
    std::string piece(1 << 20, '\0');
    std::uint64_t size = 0;
    errno = 0;
    // The last piece is usually short: read() then fails, but gcount() still tells what arrived. A
    // file of 2.5 MiB is hashed as 1, 1 and 0.5 MiB, and a fourth read that gives nothing ends the
    // loop.
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        hash.Update(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
        size += static_cast<std::uint64_t>(in.gcount());
    }
    // A read error ends the loop too. Without this test, the hash and size of only part of the
    // release would be written into the section.
    if (!in.eof())
        throw ERefusal(what + " cannot be read: " + SystemWords());
    return {hash.HexDigest(), size};
}

// The release notes in a UTF-8 text file, as readers keep them.
std::string releaseNotes(const std::string& name) {
    const std::optional<std::string> text = ReadFile(PathOf(name));
    if (!text)
        throw ERefusal("the notes file " + name + " does not exist");
    // A byte-order mark, which Windows editors write, is no part of the text.
    std::string_view notes = *text;
    if (notes.starts_with("\xEF\xBB\xBF"))
        notes.remove_prefix(3);
    try {
        return ReadNotes(notes);
    } catch (const EConvertError& error) {
        // Raised again as a refusal so that the message names the file, which the converter's own
        // error does not know.
        throw ERefusal("the notes file " + name + ": " + error.what());
    }
}

// Gives the command's single word. More than one is refused as well as none, so that a path with a
// blank left unquoted is reported and not cut short.
std::string onlyWord(const TArguments& arguments, const char* what) {
    if (arguments.Words().size() != 1)
        throw EUsageError(std::string("one ") + what + " is needed");
    return arguments.Words().front();
}

int write(const std::vector<std::string>& words, std::ostream& out) {
    const TArguments arguments(words, {"version", "url", "date", "release", "notes", "section"});
    // Answered before the file and the required options are asked for, so that --help works on its
    // own.
    if (arguments.Flag("help")) {
        out << usageOf("write");
        return 0;
    }
    const std::string file = onlyWord(arguments, "FILE");
    // Values in braces are evaluated from left to right, so when both are missing it is --version
    // that is reported, not --url.
    TSection section{arguments.Option("section").value_or(BuildSettings::kSectionName),
                     arguments.Required("version"),
                     arguments.Option("date").value_or(today()),
                     arguments.Required("url"),
                     {},
                     {}};
    // Checked before the release is read, so that a mistyped version or date is reported without
    // first hashing a large file.
    CheckSection(section);
    if (const auto release = arguments.Option("release"))
        section.File = releaseFile(*release);
    if (const auto notes = arguments.Option("notes"))
        section.Notes = releaseNotes(*notes);
    // A missing file counts as an empty text here, where sign and verify refuse it.
    const std::optional<std::string> old = ReadFile(PathOf(file));
    const std::string written = WithSection(old.value_or(""), section);
    ReplaceFileContent(PathOf(file), written);
    out << "wrote the section [" << AsciiLowerCase(section.Name) << "] of " << file << ": version "
        << section.Version << ", date " << section.Date << ", address " << section.Url;
    if (section.File)
        out << ", SHA-256 " << section.File->Sha256 << ", size " << section.File->Size;
    if (!section.Notes.empty()) {
        // Counts the line ends between lines, plus one for the last line: "a\nb" holds one LF and
        // counts as two lines.
        const auto lines = std::count(section.Notes.begin(), section.Notes.end(), '\n') + 1;
        out << ", notes of " << lines << (lines == 1 ? " line" : " lines");
    }
    out << "\n";
    // The content comes out shorter than the file only when a signature block follows it. That
    // block was made for the text before this change, so it no longer fits.
    if (old && ContentBeforeSignature(*old).size() != old->size())
        out << file << " has a signature of its old text: sign it again\n";
    return 0;
}

int sign(const std::vector<std::string>& words, const TToolServices& services, std::ostream& out) {
    const TArguments arguments(words, {"key", "as"});
    if (arguments.Flag("help")) {
        out << usageOf("sign");
        return 0;
    }
    const std::string file = onlyWord(arguments, "FILE");
    const std::string key = arguments.Required("key");
    // Without --as, the last part of the path is the name: "out/update.txt" is signed as
    // "update.txt".
    const std::string name = arguments.Option("as").value_or(TextOf(PathOf(file).filename()));
    const std::optional<std::string> text = ReadFile(PathOf(file));
    if (!text)
        throw ERefusal(file + " does not exist");
    // Leaves out a signature the file already has, so that signing again replaces the block and
    // does not sign the old one along with the text. This is a view into text, which must live
    // until the file is replaced below.
    const std::string_view content = ContentBeforeSignature(*text);
    // Read once, so that the time in the signature and the time printed at the end are the same.
    const std::int64_t now = SecondsSinceEpoch();
    // These two stand outside the block below because they are needed after the working folder is
    // gone.
    std::optional<std::string> block;
    int status = 0;
    {
        // minisign signs a file of the content and writes its signature in a
        // folder of the tool's own, gone with all it holds however this ends;
        // the secret key stays minisign's.
        const TPrivateFolder work(PathOf(file));
        const std::string unsigned_ = work.Text() + "/unsigned";
        const std::string signature = unsigned_ + ".minisig";
        WriteFile(PathOf(unsigned_), content);
        // The text after -t is the trusted comment, which minisign's signature covers too, so
        // neither the time nor the name can be changed later without breaking it. It is laid out
        // as minisign's own default comment, with tabs between the parts.
        status = services.RunMinisign(
            {"-S", "-s", key, "-m", unsigned_, "-x", signature, "-t",
             "timestamp:" + std::to_string(now) + "\tfile:" + name + "\thashed"});
        // The signature has to be read inside this block: the folder and all it holds are removed
        // at its closing brace.
        if (status == 0)
            block = ReadFile(PathOf(signature));
    }
    if (status == kMinisignNotStarted)
        throw ERefusal("minisign cannot be started");
    if (status == kMinisignInterrupted)
        throw ERefusal("minisign was interrupted: " + file + " was not signed");
    // A missing block also catches a minisign that reported success but left no signature file;
    // the message then gives exit status 0.
    if (status != 0 || !block)
        throw ERefusal("minisign did not sign " + file + " (exit status " + std::to_string(status) +
                       ")");
    ReplaceFileContent(PathOf(file), std::string(content) + *block);
    out << "signed " << file << " as " << name << ", at " << now << " seconds since 1970\n";
    return 0;
}

// The release downloaded as readers download it, against the section's size
// and SHA-256; true when they match.
bool checkDownload(const TUpdateInfo& info, const TToolServices& services, std::ostream& out) {
    // With no size and hash there is nothing to compare, and since the publisher asked for the
    // check, this counts as a failure and verify returns 1.
    if (!info.File) {
        out << "download: not checked: the section gives no <sha256> and <size> to hold the "
               "release against\ndownload verified: no\n";
        return false;
    }
    const TWebAddress address = DownloadAddress(info.URL).value();
    out << "download: " << address.Shown() << "\n";
    const TReleaseDownload download = services.Download(address, *info.File);
    const bool verified = download.Outcome == TDownload::TOutcome::Verified;
    if (verified)
        out << "download: " << info.File->Size << " bytes, SHA-256 " << info.File->Sha256
            << ": the section's\n";
    else
        out << "download: " << download.Why << "\n";
    // The first line is written here because the log begins only with what follows the start, such
    // as a redirect or the verdict.
    out << "a reader logs:\n  Begin Download ...\n";
    for (const std::string& line : download.Log)
        out << "  " << line << "\n";
    out << "download verified: " << (verified ? "yes" : "no") << "\n";
    return verified;
}

int verify(const std::vector<std::string>& words, const TToolServices& services,
           std::ostream& out) {
    const TArguments arguments(words, {"address", "section", "max-age-days"}, {"public-key"},
                               {"download"});
    if (arguments.Flag("help")) {
        out << usageOf("verify");
        return 0;
    }
    const std::string source = onlyWord(arguments, "FILE or URL");
    std::vector<TPublicKey> keys;
    // One value may give several keys, and the option may be repeated; all of them go into one
    // list.
    for (const std::string& key : arguments.Options("public-key")) {
        const std::vector<TPublicKey> given = GivenPublicKeys(key);
        keys.insert(keys.end(), given.begin(), given.end());
    }
    // Required() would look for a single value, so for this repeatable option the empty list is
    // what shows that it was not given.
    if (keys.empty())
        throw EUsageError("--public-key is needed");
    std::string file;
    // Whatever reads as a download address is fetched; anything else is taken as the name of a
    // file.
    const bool fetched = DownloadAddress(source).has_value();
    if (fetched) {
        // Named without a user name and password, which stay private.
        const std::string shown = ReadWebAddress(source).Shown();
        TFetched response;
        try {
            response = services.Fetch(source);
        } catch (const EHTTPError& error) {
            throw ERefusal("fetching " + shown + " failed: " + error.what());
        }
        // The program would read the page of an error as it reads the file,
        // and log only that it has no signature or no section.
        if (response.Status < 200 || response.Status > 299)
            throw ERefusal("fetching " + shown + " failed: " + StatusFailure(response.Status));
        file = std::move(response.Body);
        out << "fetched " << shown << ": " << file.size() << " bytes\n";
    } else {
        const std::optional<std::string> read = ReadFile(PathOf(source));
        if (!read)
            throw ERefusal(source + " does not exist");
        file = *read;
        out << "read " << source << ": " << file.size() << " bytes\n";
    }
    // A fetched source is its own address unless --address gives another. A file without --address
    // leaves this empty, and the file's own name is then used.
    const std::string address = arguments.Option("address").value_or(fetched ? source : "");
    std::string fileName = TextOf(PathOf(source).filename());
    if (!address.empty()) {
        const auto parsed = DownloadAddress(address);
        if (!parsed)
            throw ERefusal("'" + address + "' is not an http or https address with a host");
        // The address decides the name whenever there is one, so a local draft can be checked
        // under the name readers will fetch.
        fileName = parsed->FileName();
    }
    out << "file name: " << fileName << "\n";
    // Stays 0 when the option is not given, so leaving it out is the same as passing 0.
    int maxAgeDays = 0;
    if (const auto days = arguments.Option("max-age-days")) {
        // Digits only, so a sign or a unit is refused, and at most five of them, which keeps stoi
        // within an int: 99999 is accepted, 100000 is a usage error.
        if (days->empty() || days->size() > 5 ||
            days->find_first_not_of("0123456789") != std::string::npos)
            throw EUsageError("--max-age-days takes a number of days");
        maxAgeDays = std::stoi(*days);
    }
    const TReading reading{keys, fileName,
                           arguments.Option("section").value_or(BuildSettings::kSectionName),
                           SecondsSinceEpoch(), maxAgeDays};
    // The findings are printed to out as part of the answer, so a file that does not pass ends in
    // status 1 with nothing added on the error output.
    const std::optional<TUpdateInfo> info = VerifyFile(file, reading, out);
    if (!info)
        return 1;
    // The release is downloaded only when asked for, and only once the file itself has passed.
    if (arguments.Flag("download") && !checkDownload(*info, services, out))
        return 1;
    return 0;
}

} // namespace

namespace {

int runCommand(const std::vector<std::string>& arguments, const TToolServices& services,
               std::ostream& out, std::ostream& err) {
    // Set outside the try block because the usage handler below needs it to choose which usage to
    // print.
    const std::string command = arguments.empty() ? "" : arguments.front();
    try {
        if (arguments.empty())
            throw EUsageError("a command is needed");
        // Relies on the test above: in an empty list there is no position after the first to start
        // from.
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        if (command == "--help") {
            out << usage();
            return 0;
        }
        if (command == "write")
            return write(rest, out);
        if (command == "sign")
            return sign(rest, services, out);
        if (command == "verify")
            return verify(rest, services, out);
        throw EUsageError("no command " + command);
    } catch (const EUsageError& error) {
        const char* commandUsage = usageOf(command);
        err << "update-checker-publish: " << error.what() << "\n"
            << (commandUsage ? commandUsage : usage());
        return 2;
    } catch (const ERefusal& error) {
        err << "update-checker-publish: " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        // What the system cannot give (a SHA-256 its libcrypto is not set up
        // for, memory) ends the command as a refusal does, in the system's words.
        err << "update-checker-publish: " << error.what() << "\n";
        return 1;
    }
}

} // namespace

// Runs the command, then makes sure its output really left the program before its status is
// believed.
int RunTool(const std::vector<std::string>& arguments, const TToolServices& services,
            std::ostream& out, std::ostream& err) {
    const int status = runCommand(arguments, services, out, err);
    // What the tool says is its answer: one lost to a full disk or a closed
    // output is no success.
    if (out.flush())
        return status;
    err << "update-checker-publish: what it printed could not be written to standard output\n";
    // Only a success is turned into 1; a command that had already failed keeps its own 1 or 2.
    return status == 0 ? 1 : status;
}
