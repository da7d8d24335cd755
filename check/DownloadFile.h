#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// What went wrong with a downloaded file, as every desktop sorts its system's
// errors: the words the user reads are the core's (DownloadFailure.h).
enum class TFileFailure {
    FolderMissing,     // the downloads folder does not exist
    NotAFolder,        // the downloads folder's name holds something else
    FolderNotWritable, // no file may be made there: its rights, or a read-only disk
    NotEnoughSpace,    // the disk has less room than the file's size
    DiskFull,          // the disk, or the user's quota, filled up while writing
    WriteFailed,       // the disk failed in another way
    NoFreeName,        // each name the file could be kept under is taken
    Refused,           // the system's security check refused the kept file
    DiskTooSlow,       // the disk did nothing for the download's stall limit
    HashFailed,        // the system's SHA-256 cannot start or go on
};

// Raised, saying why, when a downloaded file cannot be written or kept.
class EDownloadError : public std::runtime_error {
public:
    EDownloadError(TFileFailure kind, const std::string& why)
        : std::runtime_error(why), Kind(kind) {}

    TFileFailure Kind;
};

// The desktop's side of a downloaded file: a temporary file in the downloads
// folder, so that nothing half-written ever stands under the final name. It is
// made, written, closed and kept on the download's own thread (TDownloadSink),
// never on the window's, in this order:
// OpenFolder, Create, Write..., Close, Keep. Making the object touches no disk.
// Every call raises EDownloadError, of the kind that says why, when it fails.
class TDownloadFile {
public:
    // Removes the temporary file unless it was kept: on the download's thread,
    // where the disk may make it wait.
    virtual ~TDownloadFile() = default;

    // Opens the downloads folder, which must exist: it is never made. The
    // file's other names are all in this folder, even if its name is given
    // to another folder meanwhile.
    virtual void OpenFolder() = 0;
    // The bytes the user may still write on the folder's disk, when the
    // system says.
    virtual std::optional<std::uint64_t> FreeSpace() = 0;
    // Makes the file `name` in the folder, new, never through a link: false
    // when anything (a file, a link, dangling or not) already has that name.
    virtual bool Create(const std::string& name) = 0;
    virtual void Write(std::string_view bytes) = 0;
    // Closes the file, its bytes handed to the system: a failure the system
    // reports only now (a quota, a network file system) raises here.
    virtual void Close() = 0;
    // Gives the closed file `name` in the folder, in one step that never
    // replaces anything and never follows a link: false when anything already
    // has that name, the file as it was.
    virtual bool Keep(const std::string& name) = 0;
    // The kept file's full path (UTF-8): the folder's path and its name.
    virtual std::string Path() const = 0;
    // Whether Path() still names the kept file, as the desktop's opener will
    // find it: false when something else has taken the file's name, or the
    // folder's (another folder, or a link re-pointed), since the file was
    // made, or when the system cannot say. A link under the file's own name
    // is not followed.
    virtual bool StillAtPath() const = 0;
};
