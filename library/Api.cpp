// The C interface of updatechecker.h: each function checks what the host
// gives, hands the work to the updater (Updater.h), and lets no exception out.
#include "library/LibraryCheck.h"
#include "library/LibraryDownload.h"
#include "library/ReleaseRecord.h"
#include "library/Updater.h"
#include "library/updatechecker.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// A copy of the text for the host, which frees it with uc_string_free.
char* HostString(const std::string& text) {
    // Taken from malloc because uc_string_free gives it back with free. The extra byte holds the
    // terminator; when memory runs out the host gets null.
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Stamps the release with the updater's serial, which the download functions later pass to
// ReleaseToDownload along with the release. The result comes by value so that its strings can be
// moved out.
uc_release* ReleaseOf(const TUpdater& updater, TLibraryCheckResult result) {
    return NewHostRelease({.Release = std::move(result.Release),
                           .Authority = result.Authority,
                           .Updater = updater.Serial(),
                           .Log = std::move(result.Log),
                           .Failure = std::move(result.Failure)});
}

// The folder a host names, or empty for the user's downloads folder.
std::optional<std::string> FolderArgument(const char* folder) {
    if (!folder)
        return std::string();
    // The search for the terminator stops at 4096 bytes, so the longest folder name taken is 4095
    // bytes. A longer name and an empty one both give nothing, which the callers turn into
    // UC_BAD_ARGUMENT; only null selects the downloads folder.
    const void* end = std::memchr(folder, '\0', 4096);
    if (!end || end == folder)
        return std::nullopt;
    return std::string(folder, static_cast<const char*>(end) - folder);
}

// Runs `body`, which must not throw out of the C interface: a failure of
// memory, or of anything else, gives `failed`.
template <typename Body> int Guarded(int failed, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

// What a check is of: the configured address (nothing), or one a user typed.
using TCheckTarget = std::optional<std::string>;

// The address a user typed, whatever its bytes: the check says why one that
// is not a web address fails, as it says it of the window's field.
std::optional<TCheckTarget> TypedAddress(const char* address) {
    // Null gives an empty outer optional, a bad argument to the callers. An empty string is still
    // an address and goes on to the check.
    if (!address)
        return std::nullopt;
    return TCheckTarget(address);
}

// The target has two levels: an empty outer optional is a bad argument, while a filled one holding
// an empty TCheckTarget means the configured address.
int CheckSync(uc_updater* handle, const std::optional<TCheckTarget>& target, uc_release** release) {
    return Guarded(UC_FAILED, [&] {
        // Cleared before the arguments are checked, so that the host finds null, not an old
        // pointer, after a refusal, a cancelled check or a busy updater.
        if (release)
            *release = nullptr;
        TUpdater* updater = UpdaterOf(handle);
        if (!updater || !release || !target)
            return UC_BAD_ARGUMENT;
        // Stays as it is when the job never runs, since its cancelled handler does nothing. The
        // job writes to this variable and to the host's pointer by reference, so RunAndWait must
        // not return while the job can still run.
        int status = UC_CANCELLED;
        const bool ran =
            updater->RunAndWait({.run =
                                     [&](TUpdaterLoop& loop) {
                                         TLibraryCheckResult result =
                                             RunLibraryCheck(*updater, loop, *target);
                                         status = result.Status;
                                         // A failed check hands over a release too, which carries
                                         // its log and the reason for the failure; only a
                                         // cancelled one gives none.
                                         if (status != UC_CANCELLED)
                                             *release = ReleaseOf(*updater, std::move(result));
                                     },
                                 .cancelled = [] {}});
        return ran ? status : UC_BUSY;
    });
}

int CheckAsync(uc_updater* handle, const std::optional<TCheckTarget>& target,
               uc_check_callback done, void* userData) {
    return Guarded(UC_FAILED, [&] {
        TUpdater* updater = UpdaterOf(handle);
        if (!updater || !done || !target)
            return UC_BAD_ARGUMENT;
        // The job outlives this call, so it captures copies, the address text included. What
        // userData points to must stay valid until done has been called. The cancelled handler
        // calls done as well, so a host that counts its pending checks also hears of one that did
        // not run.
        updater->Queue(
            {.run =
                 [updater, target = *target, done, userData](TUpdaterLoop& loop) {
                     TLibraryCheckResult result = RunLibraryCheck(*updater, loop, target);
                     // Read before the result is moved into ReleaseOf below.
                     const int status = result.Status;
                     done(userData, status,
                          status == UC_CANCELLED ? nullptr
                                                 : ReleaseOf(*updater, std::move(result)));
                 },
             .cancelled = [done, userData] { done(userData, UC_CANCELLED, nullptr); }});
        // Says only that the check was queued; its outcome comes through done.
        return UC_OK;
    });
}

} // namespace

extern "C" {

// On success the host owns the updater through the handle, which is the TUpdater's own address,
// until uc_destroy deletes it. On a refused configuration or a failure the handle stays null.
int uc_create(const uc_config* config, uc_updater** updater) {
    return Guarded(UC_FAILED, [&] {
        if (!updater)
            return UC_BAD_ARGUMENT;
        *updater = nullptr;
        std::optional<TUpdaterConfig> read = ReadUpdaterConfig(config);
        if (!read)
            return UC_BAD_ARGUMENT;
        *updater = reinterpret_cast<uc_updater*>(new TUpdater(std::move(*read)));
        return UC_OK;
    });
}

// A call on the updater's own thread leaves it alive, so a host that wants it gone must destroy it
// from another thread.
void uc_destroy(uc_updater* handle) {
    Guarded(UC_FAILED, [&] {
        TUpdater* updater = UpdaterOf(handle);
        // From its own callback, the updater would wait for itself to end.
        if (updater && !updater->OnOwnThread())
            delete updater;
        return UC_OK;
    });
}

int uc_check_sync(uc_updater* handle, uc_release** release) {
    // The empty TCheckTarget becomes a filled outer optional, so CheckSync takes it as the
    // configured address and not as a missing argument.
    return CheckSync(handle, TCheckTarget(), release);
}

int uc_check_address_sync(uc_updater* handle, const char* address, uc_release** release) {
    return CheckSync(handle, TypedAddress(address), release);
}

void uc_release_free(uc_release* release) {
    Guarded(UC_FAILED, [&] {
        FreeHostRelease(release);
        // Guarded needs an int from its body; this function has no way to report one, so it is
        // dropped.
        return UC_OK;
    });
}

int uc_check_async(uc_updater* handle, uc_check_callback done, void* userData) {
    return CheckAsync(handle, TCheckTarget(), done, userData);
}

int uc_check_address_async(uc_updater* handle, const char* address, uc_check_callback done,
                           void* userData) {
    return CheckAsync(handle, TypedAddress(address), done, userData);
}

int uc_download_sync(uc_updater* handle, const uc_release* release, const char* folder,
                     char** keptPath) {
    return Guarded(UC_FAILED, [&] {
        if (keptPath)
            *keptPath = nullptr;
        TUpdater* updater = UpdaterOf(handle);
        if (!updater || !keptPath)
            return UC_BAD_ARGUMENT;
        // Both arguments are resolved before any work is queued: a release that ReleaseToDownload
        // does not accept for this updater's serial, or an unusable folder name, is refused here
        // at once.
        const std::optional<TReleaseFound> found = ReleaseToDownload(release, updater->Serial());
        const std::optional<std::string> folderName = FolderArgument(folder);
        if (!found || !folderName)
            return UC_BAD_ARGUMENT;
        const TLibraryDownloadRequest request{found->Release, found->Authority, *folderName};
        int status = UC_CANCELLED;
        const bool ran =
            updater->RunAndWait({.run =
                                     [&](TUpdaterLoop& loop) {
                                         // The null stands for the progress callback, which only
                                         // the asynchronous download offers.
                                         const TLibraryDownloadResult result =
                                             RunLibraryDownload(*updater, loop, request, nullptr);
                                         status = result.Status;
                                         // Set by whether a file was kept, not by the status: a
                                         // download that ends as UC_NOT_AUTHENTICATED can still
                                         // leave a path here, so the host must look at the status
                                         // before it uses the file.
                                         if (!result.KeptPath.empty())
                                             *keptPath = HostString(result.KeptPath);
                                     },
                                 .cancelled = [] {}});
        return ran ? status : UC_BUSY;
    });
}

int uc_download_async(uc_updater* handle, const uc_release* release, const char* folder,
                      uc_progress_callback progress, uc_download_callback done, void* userData) {
    return Guarded(UC_FAILED, [&] {
        TUpdater* updater = UpdaterOf(handle);
        if (!updater || !done)
            return UC_BAD_ARGUMENT;
        const std::optional<TReleaseFound> found = ReleaseToDownload(release, updater->Serial());
        const std::optional<std::string> folderName = FolderArgument(folder);
        if (!found || !folderName)
            return UC_BAD_ARGUMENT;
        // Shared with the job, which keeps the request alive after this call has returned; copying
        // the job then copies a pointer, not the request.
        auto request = std::make_shared<TLibraryDownloadRequest>(
            TLibraryDownloadRequest{found->Release, found->Authority, *folderName});
        updater->Queue(
            {.run =
                 [updater, request, progress, done, userData](TUpdaterLoop& loop) {
                     // Stays empty when the host gave no progress callback. Otherwise it puts
                     // userData in front of the byte counts, as the C callback expects.
                     TLibraryProgress given;
                     if (progress)
                         given = [progress, userData](std::uint64_t received, std::uint64_t total) {
                             progress(userData, received, total);
                         };
                     const TLibraryDownloadResult result =
                         RunLibraryDownload(*updater, loop, *request, given);
                     // The path is a copy that the host must free with uc_string_free; null means
                     // that no file was kept.
                     done(userData, result.Status,
                          result.KeptPath.empty() ? nullptr : HostString(result.KeptPath));
                 },
             .cancelled = [done, userData] { done(userData, UC_CANCELLED, nullptr); }});
        return UC_OK;
    });
}

// Pairs with the malloc in HostString. The memory has to go back to the C runtime it came from,
// which a host's own free need not be. Null is allowed.
void uc_string_free(char* text) {
    std::free(text);
}

int uc_set_log_callback(uc_updater* handle, uc_log_callback line, void* userData) {
    return Guarded(UC_FAILED, [&] {
        TUpdater* updater = UpdaterOf(handle);
        if (!updater)
            return UC_BAD_ARGUMENT;
        updater->SetLogCallback(line, userData);
        return UC_OK;
    });
}

void uc_cancel(uc_updater* handle) {
    Guarded(UC_FAILED, [&] {
        // With no updater behind the handle the call does nothing, as it has no status to return.
        if (TUpdater* updater = UpdaterOf(handle))
            updater->Cancel();
        return UC_OK;
    });
}

// The texts are string literals: they stay valid for as long as the library is loaded and must not
// be freed. UC_OK and UC_FAILED serve checks and downloads alike, so their wording has to fit
// both.
const char* uc_status_text(int status) {
    switch (status) {
    case UC_OK:
        return "no newer version (a check), or done (a download: verified and authenticated)";
    case UC_FAILED:
        return "failed";
    case UC_BAD_ARGUMENT:
        return "a bad argument";
    case UC_NOT_MATCHING:
        return "the file does not match its hash or size";
    case UC_CANCELLED:
        return "cancelled";
    case UC_NOT_AUTHENTICATED:
        return "the file matches, but its hash was not authenticated: it must not be run";
    case UC_BUSY:
        return "called from the updater's own callback, where it would wait for itself";
    case UC_NEWER_VERSION:
        return "a newer version";
    }
    // Reached by any number without a case above, so the host gets a printable text and never
    // null.
    return "an unknown status";
}

const char* uc_library_version(void) {
    return UPDATECHECKER_LIBRARY_VERSION;
}

} // extern "C"
