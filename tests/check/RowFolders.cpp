/*
 * Lays out on disk the folders one row of the download table asks for, and wraps the desktop's
 * download file so that it fails or is disturbed as the row says. The constructor makes the
 * folders, WithFault wraps the file, and once the download has run, Files and Changed read back
 * what is on the disk. The wrapper hands its calls on to the real file and steps in where the
 * row's fault strikes. It shares the latch with RowFolders, whose destructor can so let go a write
 * still held.
 */
#include "tests/check/RowFolders.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;
using TFault = DownloadCase::TFault;
using TFolder = DownloadCase::TFolder;

namespace {

// A file that cannot be opened reads as empty, so Changed reports a user's file that is gone just
// as it does an altered one.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Whether the row's `existing` files appear only during the download.
bool existingComeLater(const DownloadCase& row) {
    return row.fault == TFault::FilesAppearDuringTheDownload ||
           row.fault == TFault::FolderReplacedHalfWay ||
           row.fault == TFault::FolderReplacedOnceKept;
}

// Where a link that is the downloads folder points, from the folder that
// holds it, and where it is re-pointed to.
constexpr char kLinkedFolder[] = "linked";
constexpr char kPlantedFolder[] = "planted";

// Whether this process can make a file in the folder, whatever its rights say.
bool canWriteIn(const fs::path& folder) {
    const fs::path probe = folder / "probe";
    {
        std::ofstream out(probe, std::ios::binary);
        if (!out)
            return false;
    }
    std::error_code ignored;
    fs::remove(probe, ignored);
    return true;
}

// The desktop's own file, doing what the row's fault says, and the user's
// files that appear during the download.
class FaultyFile : public TDownloadFile {
public:
    FaultyFile(std::unique_ptr<TDownloadFile> real, const DownloadCase& row, bool refuse,
               fs::path downloads, std::shared_ptr<WriteLatch> latch, RowFolders::Links links)
        : real_(std::move(real)), row_(row), refuse_(refuse), downloads_(std::move(downloads)),
          latch_(std::move(latch)), links_(std::move(links)) {}

    void OpenFolder() override { real_->OpenFolder(); }
    std::optional<std::uint64_t> FreeSpace() override { return real_->FreeSpace(); }
    bool Create(const std::string& name) override {
        if (refuse_)
            throw EDownloadError(TFileFailure::FolderNotWritable,
                                 name + " cannot be made: permission denied (the test's)");
        return real_->Create(name);
    }
    void Write(std::string_view bytes) override {
        switch (row_.fault) {
        case TFault::DiskFullHalfWay:
            // The write that would pass the half is cut there: with 1000 release bytes, 400
            // written and 200 more to come, 100 still go to the real file before the throw. A
            // write that ends exactly at 500 goes through whole.
            if (written_ + bytes.size() > ReleaseBytes().size() / 2) {
                real_->Write(bytes.substr(0, ReleaseBytes().size() / 2 - written_));
                throw EDownloadError(TFileFailure::DiskFull,
                                     "no space left on the device (the test's)");
            }
            break;
        case TFault::WriteFails:
            throw EDownloadError(TFileFailure::WriteFailed, "input/output error (the test's)");
        case TFault::WriteHangs:
            // The count grows only after the real write, so the wait comes before any bytes have
            // reached the real file, and not again after that.
            if (written_ == 0)
                latch_->Wait();
            break;
        case TFault::FilesAppearDuringTheDownload:
            if (written_ == 0)
                for (const std::string& name : row_.existing)
                    writeFile(PathOf(downloads_, name), kUsersFile);
            break;
        case TFault::FolderReplacedHalfWay:
            if (written_ == 0)
                replaceTheFolder();
            break;
        default:
            break;
        }
        real_->Write(bytes);
        written_ += bytes.size();
    }
    void Close() override {
        real_->Close();
        if (row_.fault == TFault::CloseFails)
            throw EDownloadError(TFileFailure::WriteFailed,
                                 "input/output error as the file closed (the test's)");
    }
    bool Keep(const std::string& name) override {
        const bool kept = real_->Keep(name);
        // The swap waits until the real file is kept; the caller still gets true, though the
        // folder's path now leads to a folder the file was not kept in.
        if (kept && row_.fault == TFault::FolderReplacedOnceKept)
            replaceTheFolder();
        return kept;
    }
    std::string Path() const override { return real_->Path(); }
    bool StillAtPath() const override { return real_->StillAtPath(); }

private:
    // Another folder, holding the row's files, takes the downloads folder's
    // name: the link points to it, or the folder is renamed and another made.
    void replaceTheFolder() const {
        const fs::path root = downloads_.parent_path();
        fs::path replacement = downloads_;
        if (row_.folder == TFolder::ALink) {
            replacement = root / kPlantedFolder;
            fs::create_directory(replacement);
        } else {
            // The rename has to come first, as it frees the name for the new folder.
            links_.Rename(downloads_, root / "renamed");
            fs::create_directory(downloads_);
        }
        for (const std::string& name : row_.existing)
            writeFile(PathOf(replacement, name), kUsersFile);
        // The link moves last, when the planted folder already holds its files.
        if (row_.folder == TFolder::ALink) {
            links_.Remove(downloads_);
            links_.Make(downloads_, kPlantedFolder);
        }
    }

    std::unique_ptr<TDownloadFile> real_;
    // Held by reference, so the row must outlive this file; the links are copied and the latch is
    // shared, so neither ties the file to the life of RowFolders.
    const DownloadCase& row_;
    const bool refuse_;
    const fs::path downloads_;
    const std::shared_ptr<WriteLatch> latch_;
    const RowFolders::Links links_;
    std::size_t written_ = 0;
};

} // namespace

fs::path PathOf(const fs::path& folder, const std::string& name) {
    return folder / std::u8string(name.begin(), name.end());
}

std::string NameOf(const fs::path& path) {
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

void WriteLatch::Wait() {
    std::unique_lock lock(mutex_);
    holding_ = true;
    // Waiting gives up the mutex, which lets Holding and Release in. The condition is tested first
    // and stays true once set, so a Release that comes before the Wait is not lost.
    released_.wait_for(lock, std::chrono::minutes(1), [this] { return open_; });
    holding_ = false;
}

void WriteLatch::Release() {
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
    }
    released_.notify_all();
}

bool WriteLatch::Holding() const {
    const std::lock_guard lock(mutex_);
    return holding_;
}

RowFolders::RowFolders(const DownloadCase& row, fs::path root, Links links)
    : row_(row), links_(std::move(links)), root_(std::move(root)), downloads_(root_ / "Downloads"),
      elsewhere_(root_ / "elsewhere") {
    // This makes the root as well, which the file or link put in the downloads folder's place
    // needs.
    fs::create_directories(elsewhere_);
    switch (row.folder) {
    case TFolder::Missing:
        return;
    case TFolder::AFile:
        writeFile(downloads_, kUsersFile);
        return;
    default:
        break;
    }
    if (row.folder == TFolder::ALink) {
        fs::create_directories(root_ / kLinkedFolder);
        links_.Make(downloads_, kLinkedFolder);
    } else {
        fs::create_directories(downloads_);
    }
    if (!existingComeLater(row))
        for (const std::string& name : row.existing)
            writeFile(PathOf(downloads_, name), kUsersFile);
    for (const DownloadCase::TLink& link : row.links) {
        if (!link.dangling)
            writeFile(elsewhere_ / link.name, kUsersFile);
        // The target also holds when the downloads folder is itself a link: from Downloads or from
        // the linked folder, ".." is the root.
        links_.Make(downloads_ / link.name, "../elsewhere/" + link.name);
    }
    // The rights go last, since the files and links above could not be made in a folder without
    // them. The probe then decides whether Create must throw in the system's place.
    if (row.folder == TFolder::ReadOnly) {
        fs::permissions(downloads_,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        refuse_ = canWriteIn(downloads_);
    }
}

RowFolders::~RowFolders() {
    // The order matters: a held write is let go first, then the owner's rights come back so that
    // the folder's entries can be removed. Links inside the folder go before the link that is the
    // folder, as their paths run through it.
    latch_->Release();
    std::error_code ignored;
    fs::permissions(downloads_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const DownloadCase::TLink& link : row_.links)
        links_.Remove(downloads_ / link.name);
    if (row_.folder == TFolder::ALink)
        links_.Remove(downloads_);
    fs::remove_all(root_, ignored);
}

std::unique_ptr<TDownloadFile> RowFolders::WithFault(std::unique_ptr<TDownloadFile> file) {
    return std::make_unique<FaultyFile>(std::move(file), row_, refuse_, downloads_, latch_, links_);
}

std::vector<std::string> RowFolders::Files() const {
    std::vector<std::string> names;
    std::error_code error;
    // A downloads folder that is missing, or is a file, sets the error at once, and the list comes
    // back empty.
    for (fs::directory_iterator entry(downloads_, error), end; !error && entry != end;
         entry.increment(error))
        if (entry->is_regular_file())
            names.push_back(NameOf(entry->path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

std::string RowFolders::Changed() const {
    std::string changed;
    const auto expect = [&changed](const fs::path& path, bool exists) {
        if (exists && readFile(path) != kUsersFile)
            changed += path.string() + " no longer holds the user's bytes; ";
        if (!exists && fs::exists(path))
            changed += path.string() + " was made; ";
    };
    // Files are looked up by path, so after a swap those in the replacement are read. Where the
    // files come only with the fault, they count as changed if it never struck.
    for (const std::string& name : row_.existing)
        expect(PathOf(downloads_, name), true);
    for (const DownloadCase::TLink& link : row_.links) {
        // A dangling link's target must still be absent: writing through the link would have made
        // it.
        expect(elsewhere_ / link.name, !link.dangling);
        // Read through the link: it still points to the user's file.
        if (!link.dangling)
            expect(downloads_ / link.name, true);
    }
    if (row_.folder == TFolder::Missing)
        expect(downloads_, false);
    if (row_.folder == TFolder::AFile && readFile(downloads_) != kUsersFile)
        changed += "the file in the downloads folder's place changed; ";
    return changed;
}
