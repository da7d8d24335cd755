#include "windows/ui/PartialFile.h"

#include "windows/ErrorText.h"
#include "windows/FailureReport.h"
#include "windows/Text.h"
#include "windows/ui/Shell.h"

#include <algorithm>
#include <random>
#include <shobjidl.h>
#include <utility>

namespace {

// The attachment services know the program that saved a file by this.
constexpr GUID kClientGuid = {
    0x6c1e0f54, 0x8a3b, 0x4d2e, {0x9b, 0x51, 0x3f, 0x0d, 0x72, 0xa4, 0xc6, 0x18}};

std::string lastError(const std::wstring& what) {
    return Narrow(what) + ": " + ErrorWords(GetLastError());
}

std::wstring randomHex() {
    static std::mt19937 generator{std::random_device{}()};
    wchar_t text[9];
    swprintf(text, 9, L"%08x", static_cast<unsigned>(generator()));
    return text;
}

} // namespace

PartialFile::PartialFile(const std::wstring& folder, const std::string& name,
                         const std::string& source)
    : folder_(folder), source_(source) {
    CreateDirectoryW(folder.c_str(), nullptr);
    // A new file is made, never an old one opened.
    for (int tries = 0; tries < 100 && file_ == INVALID_HANDLE_VALUE; ++tries) {
        temporary_ = folder + L"\\" + Widen(name) + L"." + randomHex() + L".part";
        file_ = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (file_ == INVALID_HANDLE_VALUE)
        throw EDownloadError(lastError(L"no file can be made in " + folder));
}

PartialFile::~PartialFile() {
    if (file_ != INVALID_HANDLE_VALUE)
        CloseHandle(file_);
    if (kept_.empty())
        DeleteFileW(temporary_.c_str());
}

void PartialFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(file_, bytes.data(),
                       static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30)), &written,
                       nullptr))
            throw EDownloadError(lastError(temporary_ + L" cannot be written"));
        bytes.remove_prefix(written);
    }
}

bool PartialFile::Keep(const std::string& name) {
    // Closed, its bytes with the system, as a browser leaves a download, before
    // it takes its name: the system writes it to the disk in its own time.
    if (file_ != INVALID_HANDLE_VALUE && !CloseHandle(std::exchange(file_, INVALID_HANDLE_VALUE)))
        throw EDownloadError(lastError(temporary_ + L" cannot be written"));
    const std::wstring kept = folder_ + L"\\" + Widen(name);
    if (!MoveFileExW(temporary_.c_str(), kept.c_str(), 0)) {
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            return false;
        throw EDownloadError(lastError(temporary_ + L" cannot be moved to " + kept));
    }
    kept_ = kept;
    markAsDownloaded();
    return true;
}

std::string PartialFile::Path() const {
    return Narrow(kept_);
}

// The mark of the web, where the file system keeps it, and whatever else the
// system's attachment services do with a download (a virus scanner's look).
// Without them, as under Wine, the file is kept as it is.
void PartialFile::markAsDownloaded() const {
    IAttachmentExecute* attachment = nullptr;
    if (FAILED(CreateComObject(CLSID_AttachmentServices, IID_PPV_ARGS(&attachment))))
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
            throw EDownloadError("Windows' attachment services refused " + Narrow(kept_) + ": " +
                                 ErrorWords(static_cast<DWORD>(result)));
        WriteDiagnostic("The mark of the web could not be set on " + Narrow(kept_) + ": " +
                        ErrorWords(static_cast<DWORD>(result)));
    }
}
