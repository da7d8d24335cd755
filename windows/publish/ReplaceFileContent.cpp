// Replacing a file on Windows: through its links, in its own folder, keeping
// its attributes and access control list as Windows programs do when they
// save a file.
#include "publish/Files.h"
#include "publish/Refusal.h"
#include "windows/ErrorText.h"
#include "windows/Text.h"

#include <algorithm>
#include <utility>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

// A file handle closed however the scope is left.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closes it, giving whether the system took what was written.
    bool close() { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

private:
    HANDLE handle_;
};

[[noreturn]] void refuse(const fs::path& path, const std::string& what, DWORD error) {
    throw ERefusal(TextOf(path) + " " + what + ": " + ErrorWords(error));
}

// The file to write: where the path's links lead, whether it exists, and the
// attributes it has.
struct Target {
    fs::path file;
    bool exists;
    DWORD attributes;
};

Target followLinks(const fs::path& path) {
    const FileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            refuse(path, "cannot be written", error);
        // A name that holds something although nothing opens through it: a
        // link to nowhere, whose target Windows does not say for sure.
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            throw ERefusal(TextOf(path) + " is a link to a file that does not exist");
        return {path, false, 0};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information))
        refuse(path, "cannot be written", GetLastError());
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        throw ERefusal(TextOf(path) + " is not a regular file");
    if (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        throw ERefusal(TextOf(path) + " is read-only: make it writable to write it");
    if (information.nNumberOfLinks > 1)
        throw ERefusal(TextOf(path) + " has other hard links (" +
                       std::to_string(information.nNumberOfLinks) +
                       " names in all), which would keep the old text: write a copy, or link "
                       "it with a symbolic link");
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(
            file.get(), final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            refuse(path, "cannot be written", GetLastError());
        if (length < final.size()) {
            final.resize(length);
            return {fs::path(final), true, information.dwFileAttributes};
        }
        final.resize(length);
    }
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(),
                       static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30)), &written,
                       nullptr))
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

} // namespace

void ReplaceFileContent(const fs::path& path, std::string_view bytes) {
    const Target target = followLinks(path);
    const std::string name = TextOf(target.file.filename());
    const fs::path folder = target.file.parent_path();

    fs::path temporary;
    HANDLE made = INVALID_HANDLE_VALUE;
    // Only a name that exists is tried again; a new file is made, never an old
    // one opened.
    for (int tries = 0; tries < 100 && made == INVALID_HANDLE_VALUE; ++tries) {
        temporary = folder / PathOf(UnpredictableName(name, ".new"));
        made = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = GetLastError();
        if (made == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS &&
            error != ERROR_ALREADY_EXISTS)
            refuse(path, "cannot be written: no file can be made beside it", error);
    }
    if (made == INVALID_HANDLE_VALUE)
        refuse(path, "cannot be written: no file can be made beside it", ERROR_FILE_EXISTS);
    FileHandle file(made);
    // ReplaceFileW carries the attributes over on Windows, not on every system
    // that runs Windows programs: the new file takes those a file may be given,
    // and is marked for backup, as any changed file is.
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get()) || !file.close() ||
        (target.exists && !SetFileAttributesW(temporary.c_str(), (target.attributes & kKept) |
                                                                     FILE_ATTRIBUTE_ARCHIVE))) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        refuse(path, "cannot be written", error);
    }

    if (!target.exists) {
        if (!MoveFileExW(temporary.c_str(), target.file.c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            DeleteFileW(temporary.c_str());
            refuse(path, "cannot be written", error);
        }
        return;
    }
    // The old file is kept under a name of its own until the new one stands
    // in its place: however ReplaceFileW fails, neither is lost.
    const fs::path old = folder / PathOf(UnpredictableName(name, ".old"));
    if (!ReplaceFileW(target.file.c_str(), temporary.c_str(), old.c_str(),
                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        const DWORD error = GetLastError();
        if (GetFileAttributesW(target.file.c_str()) == INVALID_FILE_ATTRIBUTES)
            MoveFileExW(old.c_str(), target.file.c_str(), MOVEFILE_WRITE_THROUGH);
        DeleteFileW(temporary.c_str());
        refuse(path, "cannot be written", error);
    }
    DeleteFileW(old.c_str());
}
