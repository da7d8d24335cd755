#include "windows/ui/PartialFile.h"

#include "windows/ErrorText.h"
#include "windows/FailureReport.h"
#include "windows/Text.h"
#include "windows/ui/Shell.h"

#include <algorithm>
#include <shobjidl.h>

namespace {

// The attachment services know the program that saved a file by this.
constexpr GUID kClientGuid = {
    0x6c1e0f54, 0x8a3b, 0x4d2e, {0x9b, 0x51, 0x3f, 0x0d, 0x72, 0xa4, 0xc6, 0x18}};

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW-w64's headers lack.
constexpr DWORD kDiskQuotaExceeded = 1295;

TFileFailure kindOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return TFileFailure::FolderMissing;
    case ERROR_DIRECTORY:
        return TFileFailure::NotAFolder;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
        return TFileFailure::FolderNotWritable;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
        return TFileFailure::DiskFull;
    default:
        return TFileFailure::WriteFailed;
    }
}

// Raises the thread's last error, saying what failed.
[[noreturn]] void fail(const std::wstring& what) {
    const DWORD error = GetLastError();
    throw EDownloadError(kindOf(error), Narrow(what) + ": " + ErrorWords(error));
}

HANDLE orNull(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// Whether the program runs under Wine, as a Linux user may run it.
bool underWine() {
    static const bool wine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// Whether anything has the name, a symbolic link of the Unix side included,
// which Wine shows to no call but an exclusive create when it dangles. The
// file made to find out is gone when its handle closes.
bool taken(const std::wstring& path) {
    const HANDLE probe =
        CreateFileW(path.c_str(), DELETE, 0, nullptr, CREATE_NEW,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

} // namespace

PartialFile::PartialFile(std::wstring folder, std::string source)
    : folder_(std::move(folder)), source_(std::move(source)) {}

PartialFile::~PartialFile() {
    file_.reset();
    if (!temporary_.empty())
        DeleteFileW(temporary_.c_str());
}

std::wstring PartialFile::pathOf(const std::string& name) const {
    return folder_ + (folder_.ends_with(L'\\') ? L"" : L"\\") + Widen(name);
}

void PartialFile::OpenFolder() {
    // Shared for reading and writing, not for deleting: while the download
    // holds it, no one renames or removes the folder.
    folderHandle_.reset(orNull(CreateFileW(folder_.c_str(), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
    if (!folderHandle_)
        fail(L"the folder " + folder_ + L" cannot be opened");
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(folderHandle_.get(), &information))
        fail(L"the folder " + folder_ + L" cannot be read");
    if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw EDownloadError(TFileFailure::NotAFolder, Narrow(folder_) + " is not a folder");
}

std::optional<std::uint64_t> PartialFile::FreeSpace() {
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(pathOf("").c_str(), &available, nullptr, nullptr))
        return std::nullopt;
    return available.QuadPart;
}

bool PartialFile::Create(const std::string& name) {
    const std::wstring path = pathOf(name);
    file_.reset(orNull(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
    if (file_) {
        temporary_ = path;
        if (!GetFileInformationByHandle(file_.get(), &made_))
            fail(path + L" cannot be read back");
        return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return false;
    fail(path + L" cannot be made");
}

void PartialFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(file_.get(), bytes.data(),
                       static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30)), &written,
                       nullptr))
            fail(temporary_ + L" cannot be written");
        bytes.remove_prefix(written);
    }
}

void PartialFile::Close() {
    // Where the system writes late (a quota, a network share), closing is the
    // last to hear of a failure.
    if (!CloseHandle(file_.release()))
        fail(temporary_ + L" cannot be written");
}

bool PartialFile::Keep(const std::string& name) {
    const std::wstring kept = pathOf(name);
    // Windows' move refuses any name that is taken, a reparse point's
    // included; Wine's replaces a dangling link of the Unix side.
    if (underWine() && taken(kept))
        return false;
    if (!MoveFileExW(temporary_.c_str(), kept.c_str(), 0)) {
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            return false;
        fail(temporary_ + L" cannot be moved to " + kept);
    }
    temporary_.clear();
    kept_ = kept;
    markAsDownloaded();
    return true;
}

std::string PartialFile::Path() const {
    return Narrow(kept_);
}

// The path as the shell will go: through the folder's path as it is now,
// junctions and links included, to whatever has the name, itself opened as
// it is, a reparse point or not.
bool PartialFile::StillAtPath() const {
    const Handle found(orNull(
        CreateFileW(kept_.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
    BY_HANDLE_FILE_INFORMATION information{};
    return found && GetFileInformationByHandle(found.get(), &information) &&
           !(information.dwFileAttributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
           information.dwVolumeSerialNumber == made_.dwVolumeSerialNumber &&
           information.nFileIndexHigh == made_.nFileIndexHigh &&
           information.nFileIndexLow == made_.nFileIndexLow;
}

// The mark of the web, where the file system keeps it, and whatever else the
// system's attachment services do with a download (a virus scanner's look).
// Without them, as under Wine, the file is kept as it is.
void PartialFile::markAsDownloaded() const {
    // On the download's own thread, which leaves COM before it ends.
    const ComApartment apartment;
    IAttachmentExecute* attachment = nullptr;
    if (FAILED(apartment.Create(CLSID_AttachmentServices, IID_PPV_ARGS(&attachment))))
        return;
    const std::wstring source = Widen(source_);
    HRESULT result = attachment->SetClientGuid(kClientGuid);
    if (SUCCEEDED(result))
        result = attachment->SetLocalPath(kept_.c_str());
    if (SUCCEEDED(result))
        result = attachment->SetSource(source.c_str());
    if (SUCCEEDED(result))
        result = attachment->Save();
    attachment->Release();
    if (FAILED(result)) {
        // A scanner that finds the file bad may have removed it.
        if (GetFileAttributesW(kept_.c_str()) == INVALID_FILE_ATTRIBUTES)
            throw EDownloadError(TFileFailure::Refused, "Windows' attachment services refused " +
                                                            Narrow(kept_) + ": " +
                                                            ErrorWords(static_cast<DWORD>(result)));
        WriteDiagnostic("The mark of the web could not be set on " + Narrow(kept_) + ": " +
                        ErrorWords(static_cast<DWORD>(result)));
    }
}
