#include "library/UpdaterDesktop.h"

#include "windows/Text.h"
#include "windows/library/UpdaterMessageLoop.h"
#include "windows/net/MessageLoopWait.h"
#include "windows/session/SettingsRegistry.h"
#include "windows/ui/PartialFile.h"
#include "windows/ui/RegionalDates.h"
#include "windows/ui/Shell.h"
#include "windows/ui/SignatureRegistry.h"

#include <chrono>

namespace {

// The record in the registry, whose lock is waited for in the updater's
// loop, as the window waits in its own: a cancel posted meanwhile is heard.
class SignatureRecord : public TAcceptedSignatures {
public:
    explicit SignatureRecord(std::wstring key)
        : registry_(std::move(key), [this](HANDLE lock, DWORD milliseconds) {
              return wait_.WaitForObject(lock, std::chrono::milliseconds(milliseconds));
          }) {}

    std::optional<std::int64_t> NewestSignature(const std::string& record) const override {
        return registry_.newest(record);
    }
    void AcceptSignature(const std::string& record, std::int64_t timestamp) override {
        registry_.accept(record, timestamp);
    }

private:
    MessageLoopWait wait_;
    SignatureRegistry registry_;
};

// The folder as a full path, so that the kept file's path names it whatever
// the host's current folder is when it reads it. A name Windows cannot make
// full is left as it is, for opening the folder to say what is wrong with it.
std::wstring fullPath(const std::wstring& folder) {
    const DWORD size = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size ? GetFullPathNameW(folder.c_str(), size, full.data(), nullptr) : 0;
    if (length == 0 || length >= size)
        return folder;
    full.resize(length);
    return full;
}

} // namespace

namespace UpdaterDesktop {

std::unique_ptr<TUpdaterLoop> NewLoop() {
    return std::make_unique<UpdaterMessageLoop>();
}

TDateSettings UserDateSettings() {
    return ::UserDateSettings();
}

std::unique_ptr<TAcceptedSignatures> NewSignatureRecord(const std::string& programName) {
    return std::make_unique<SignatureRecord>(
        SignatureKeyUnder(SettingsRegistry::SettingsKeyOf(programName)));
}

std::unique_ptr<TDownloadFile> NewDownloadFile(const std::string& folder,
                                               const TWebAddress& source) {
    const std::wstring path =
        folder.empty() ? KnownFolderPath(FOLDERID_Downloads) : fullPath(Widen(folder));
    if (path.empty())
        return nullptr;
    return std::make_unique<PartialFile>(path, source.Shown());
}

} // namespace UpdaterDesktop
