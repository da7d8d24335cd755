#include "publish/Tool.h"

#include "address/WebAddress.h"
#include "check/BuildSettings.h"
#include "check/HTTPError.h"
#include "convert/Ascii.h"
#include "convert/ConvertError.h"
#include "convert/DateTime.h"
#include "publish/Arguments.h"
#include "publish/Files.h"
#include "publish/Refusal.h"
#include "publish/Section.h"
#include "publish/Verification.h"
#include "trust/Sha256.h"
#include "trust/SignedFile.h"
#include "version/ReleaseNotes.h"

#include <algorithm>
#include <ctime>
#include <fstream>

namespace {

constexpr char kUsage[] =
    "usage:\n"
    "  update-checker-publish write FILE --version V --url U [--date yyyy-MM-dd]\n"
    "                                    [--release PATH] [--notes PATH] [--section NAME]\n"
    "  update-checker-publish sign FILE --key minisign.key [--as NAME]\n"
    "  update-checker-publish verify FILE|URL --public-key RW... [--public-key RW...]\n"
    "                                    [--address URL] [--section NAME] [--max-age-days N]\n";

std::string today() {
    const std::time_t now = std::time(nullptr);
    char text[16] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%Y-%m-%d", local);
    return text;
}

// The release file's SHA-256 and size, read once, a piece at a time.
TReleaseFile releaseFile(const std::string& name) {
    std::ifstream in(PathOf(name), std::ios::binary);
    if (!in)
        throw ERefusal("the release file " + name + " cannot be read");
    TSha256 hash;
    std::string piece(1 << 20, '\0');
    std::uint64_t size = 0;
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        hash.Update(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
        size += static_cast<std::uint64_t>(in.gcount());
    }
    if (!in.eof())
        throw ERefusal("the release file " + name + " cannot be read");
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
        throw ERefusal("the notes file " + name + ": " + error.what());
    }
}

std::string onlyWord(const TArguments& arguments, const char* what) {
    if (arguments.Words().size() != 1)
        throw EUsageError(std::string("one ") + what + " is needed");
    return arguments.Words().front();
}

int write(const std::vector<std::string>& words, std::ostream& out) {
    const TArguments arguments(words, {"version", "url", "date", "release", "notes", "section"});
    const std::string file = onlyWord(arguments, "FILE");
    TSection section{arguments.Option("section").value_or(BuildSettings::kSectionName),
                     arguments.Required("version"),
                     arguments.Option("date").value_or(today()),
                     arguments.Required("url"),
                     {},
                     {}};
    CheckSection(section);
    if (const auto release = arguments.Option("release"))
        section.File = releaseFile(*release);
    if (const auto notes = arguments.Option("notes"))
        section.Notes = releaseNotes(*notes);
    const std::optional<std::string> old = ReadFile(PathOf(file));
    const std::string written = WithSection(old.value_or(""), section);
    ReplaceFileContent(PathOf(file), written);
    out << "wrote the section [" << AsciiLowerCase(section.Name) << "] of " << file << ": version "
        << section.Version << ", date " << section.Date << ", address " << section.Url;
    if (section.File)
        out << ", SHA-256 " << section.File->Sha256 << ", size " << section.File->Size;
    if (!section.Notes.empty()) {
        const auto lines = std::count(section.Notes.begin(), section.Notes.end(), '\n') + 1;
        out << ", notes of " << lines << (lines == 1 ? " line" : " lines");
    }
    out << "\n";
    if (old && ContentBeforeSignature(*old).size() != old->size())
        out << file << " has a signature of its old text: sign it again\n";
    return 0;
}

int sign(const std::vector<std::string>& words, const TToolServices& services, std::ostream& out) {
    const TArguments arguments(words, {"key", "as"});
    const std::string file = onlyWord(arguments, "FILE");
    const std::string key = arguments.Required("key");
    const std::string name = arguments.Option("as").value_or(TextOf(PathOf(file).filename()));
    const std::optional<std::string> text = ReadFile(PathOf(file));
    if (!text)
        throw ERefusal(file + " does not exist");
    const std::string_view content = ContentBeforeSignature(*text);
    const std::int64_t now = SecondsSinceEpoch();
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
        status = services.RunMinisign(
            {"-S", "-s", key, "-m", unsigned_, "-x", signature, "-t",
             "timestamp:" + std::to_string(now) + "\tfile:" + name + "\thashed"});
        if (status == 0)
            block = ReadFile(PathOf(signature));
    }
    if (status == kMinisignNotStarted)
        throw ERefusal("minisign cannot be started");
    if (status == kMinisignInterrupted)
        throw ERefusal("minisign was interrupted: " + file + " was not signed");
    if (status != 0 || !block)
        throw ERefusal("minisign did not sign " + file + " (exit status " + std::to_string(status) +
                       ")");
    ReplaceFileContent(PathOf(file), std::string(content) + *block);
    out << "signed " << file << " as " << name << ", at " << now << " seconds since 1970\n";
    return 0;
}

int verify(const std::vector<std::string>& words, const TToolServices& services,
           std::ostream& out) {
    const TArguments arguments(words, {"address", "section", "max-age-days"}, {"public-key"});
    const std::string source = onlyWord(arguments, "FILE or URL");
    std::vector<TPublicKey> keys;
    for (const std::string& key : arguments.Options("public-key")) {
        const auto parsed = ParsePublicKeys(key);
        if (!parsed || parsed->empty())
            throw ERefusal("'" + key +
                           "' is not a minisign public key (the RW... line of its .pub "
                           "file)");
        keys.insert(keys.end(), parsed->begin(), parsed->end());
    }
    if (keys.empty())
        throw EUsageError("--public-key is needed");
    std::string file;
    const bool fetched = DownloadAddress(source).has_value();
    if (fetched) {
        // Named without a user name and password, which stay private.
        const std::string shown = ReadWebAddress(source).Shown();
        try {
            file = services.Fetch(source);
        } catch (const EHTTPError& error) {
            throw ERefusal("fetching " + shown + " failed: " + error.what());
        }
        out << "fetched " << shown << ": " << file.size() << " bytes\n";
    } else {
        const std::optional<std::string> read = ReadFile(PathOf(source));
        if (!read)
            throw ERefusal(source + " does not exist");
        file = *read;
        out << "read " << source << ": " << file.size() << " bytes\n";
    }
    const std::string address = arguments.Option("address").value_or(fetched ? source : "");
    std::string fileName = TextOf(PathOf(source).filename());
    if (!address.empty()) {
        const auto parsed = DownloadAddress(address);
        if (!parsed)
            throw ERefusal("'" + address + "' is not an http or https address with a host");
        fileName = parsed->FileName();
    }
    out << "file name: " << fileName << "\n";
    int maxAgeDays = 0;
    if (const auto days = arguments.Option("max-age-days")) {
        if (days->empty() || days->size() > 5 ||
            days->find_first_not_of("0123456789") != std::string::npos)
            throw EUsageError("--max-age-days takes a number of days");
        maxAgeDays = std::stoi(*days);
    }
    const TReading reading{keys, fileName,
                           arguments.Option("section").value_or(BuildSettings::kSectionName),
                           SecondsSinceEpoch(), maxAgeDays};
    return VerifyFile(file, reading, out) ? 0 : 1;
}

} // namespace

int RunTool(const std::vector<std::string>& arguments, const TToolServices& services,
            std::ostream& out, std::ostream& err) {
    try {
        if (arguments.empty())
            throw EUsageError("a command is needed");
        const std::string& command = arguments.front();
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        if (command == "write")
            return write(rest, out);
        if (command == "sign")
            return sign(rest, services, out);
        if (command == "verify")
            return verify(rest, services, out);
        throw EUsageError("no command " + command);
    } catch (const EUsageError& error) {
        err << "update-checker-publish: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const ERefusal& error) {
        err << "update-checker-publish: " << error.what() << "\n";
        return 1;
    }
}
