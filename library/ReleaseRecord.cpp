/*
 * Keeps the releases handed to hosts and decides what a later download may believe of them. A host
 * gets a pointer into a record that the library owns in a map, keyed by that pointer. Freeing and
 * downloading look the pointer up before following it, so the authority comes from the record and
 * not from fields the host can change. Access to the map is under one mutex, as hosts may call
 * from several threads.
 */
#include "library/ReleaseRecord.h"

#include "convert/Utf8.h"
#include "library/HostText.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// A uc_release and the text its fields point into.
struct THostRelease {
    uc_release release{};
    TReleaseFound found;
    std::string version;
    std::string date;
    std::string url;
    std::string sha256;
};

// The releases the library has given out and not freed, so that a release
// the host made itself, or freed, is known for what it is.
std::mutex releasesMutex;
// Callers hold releasesMutex while they use the map, not just while they fetch it.
std::map<const uc_release*, std::unique_ptr<THostRelease>>& Releases() {
    static std::map<const uc_release*, std::unique_ptr<THostRelease>> releases;
    return releases;
}

std::string IsoDate(TDateTime date) {
    // A date of zero means none and gives an empty text; 5 March 2024 gives "2024-03-05".
    if (date == 0)
        return {};
    const TCalendarDate calendar = DecodeDate(date);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", calendar.year, calendar.month, calendar.day);
    return text;
}

bool IsSha256(const std::string& text) {
    // Lower case only: 64 digits with an 'A' among them are refused.
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

uc_release* NewHostRelease(TReleaseFound found) {
    auto record = std::make_unique<THostRelease>();
    const TUpdateInfo& info = found.Release;
    // A release with neither version nor address is an empty one, and its version is given as ""
    // rather than as a version of zeros.
    const bool any = !(info.Version == TFileVersion{}) || !info.URL.empty();
    record->version = any ? VersionToStr(info.Version) : std::string();
    record->date = IsoDate(info.Date);
    record->url = info.URL;
    record->sha256 = info.File ? info.File->Sha256 : std::string();
    record->found = std::move(found);
    // The pointers are taken only now that the texts are in their final place: moving a short
    // string can change where its characters are. The record itself stays put on the heap when its
    // owner moves into the map.
    uc_release& release = record->release;
    release.size = sizeof(uc_release);
    release.version = record->version.c_str();
    release.date = record->date.c_str();
    release.url = record->url.c_str();
    release.notes = record->found.Release.Notes.c_str();
    release.sha256 = record->sha256.c_str();
    release.file_size = info.File ? info.File->Size : 0;
    release.signature_verified = record->found.Authority == THashAuthority::PublisherKey;
    release.log = record->found.Log.c_str();
    release.failure = record->found.Failure.c_str();
    uc_release* handle = &record->release;
    const std::lock_guard lock(releasesMutex);
    Releases().emplace(handle, std::move(record));
    return handle;
}

void FreeHostRelease(uc_release* release) {
    // Declared before the lock, so it is destroyed after the mutex is released, and the record's
    // memory is freed outside it.
    std::unique_ptr<THostRelease> freed;
    const std::lock_guard lock(releasesMutex);
    auto found = Releases().find(release);
    if (found == Releases().end())
        return;
    freed = std::move(found->second);
    Releases().erase(found);
}

std::optional<TReleaseFound> ReleaseToDownload(const uc_release* release,
                                               std::uint64_t updaterSerial) {
    if (!release)
        return std::nullopt;
    {
        const std::lock_guard lock(releasesMutex);
        auto found = Releases().find(release);
        // A release found by another updater falls through to the host's fields and so loses its
        // authority. A match is returned as a copy, which stays valid if the host frees the
        // release during the download.
        if (found != Releases().end() && found->second->found.Updater == updaterSerial)
            return found->second->found;
    }
    // The host's size must reach to the end of file_size, the last field needed here; the fields
    // below are read only after this test.
    if (release->size < offsetof(uc_release, file_size) + sizeof(release->file_size))
        return std::nullopt;
    const std::optional<std::string> url = HostText(release->url, TUpdateInfo::kMaxUrlLength);
    const std::optional<std::string> sha256 = HostText(release->sha256, 64);
    if (!url || !sha256 || (!sha256->empty() && !IsSha256(*sha256)))
        return std::nullopt;
    TReleaseFound found;
    found.Release.URL = *url;
    // An empty hash is accepted but leaves File unset, and the download then refuses to start.
    if (!sha256->empty())
        found.Release.File = TReleaseFile{*sha256, release->file_size};
    return found;
}
