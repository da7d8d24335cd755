#pragma once

#include "check/DownloadFile.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A disk in memory for the download's file: what was made, written and kept
// on it, and what it does wrong. It outlives the file, which the download's
// thread owns and drops.
struct FakeDisk {
    std::mutex mutex;
    std::condition_variable changed;
    // What it does.
    std::optional<std::uint64_t> freeSpace;
    int namesTaken = 0;          // so many names to make the file under are taken
    std::set<std::string> taken; // names to keep it under that something has
    bool everyNameTaken = false;
    bool keptFileReplaced = false; // another file has the kept file's path
    std::optional<EDownloadError> createFails;
    std::optional<std::size_t> fullAfter; // bytes
    bool firstWriteHangs = false;
    bool released = false; // the hung write returns
    // What happened to it.
    std::vector<std::string> created; // each name tried
    std::vector<std::string> kept;    // each name tried
    std::string written;
    std::vector<std::size_t> writes;
    bool writeHangs = false; // a write waits for `released` now
    bool closed = false;
    bool gone = false; // the file's object is gone: a temporary file would be removed

    void Release() {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    // Waits until `done` holds, for at most five seconds; false when it did not.
    template <typename Done> bool WaitFor(Done done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return done(); });
    }
};

class FakeFile : public TDownloadFile {
public:
    explicit FakeFile(std::shared_ptr<FakeDisk> disk) : disk_(std::move(disk)) {}
    ~FakeFile() override {
        const std::lock_guard lock(disk_->mutex);
        disk_->gone = true;
        disk_->changed.notify_all();
    }

    void OpenFolder() override {}
    std::optional<std::uint64_t> FreeSpace() override { return disk_->freeSpace; }
    bool Create(const std::string& name) override {
        const std::lock_guard lock(disk_->mutex);
        disk_->created.push_back(name);
        if (disk_->createFails)
            throw *disk_->createFails;
        return disk_->namesTaken-- <= 0;
    }
    void Write(std::string_view bytes) override {
        std::unique_lock lock(disk_->mutex);
        if (disk_->firstWriteHangs && disk_->writes.empty()) {
            disk_->writeHangs = true;
            disk_->changed.notify_all();
            // A test that never lets go still ends.
            disk_->changed.wait_for(lock, std::chrono::seconds(10),
                                    [this] { return disk_->released; });
            disk_->writeHangs = false;
        }
        if (disk_->fullAfter && disk_->written.size() + bytes.size() > *disk_->fullAfter)
            throw EDownloadError(TFileFailure::DiskFull, "the disk is full");
        disk_->written.append(bytes);
        disk_->writes.push_back(bytes.size());
        disk_->changed.notify_all();
    }
    void Close() override {
        const std::lock_guard lock(disk_->mutex);
        disk_->closed = true;
    }
    bool Keep(const std::string& name) override {
        const std::lock_guard lock(disk_->mutex);
        disk_->kept.push_back(name);
        return !disk_->everyNameTaken && !disk_->taken.contains(name);
    }
    std::string Path() const override {
        const std::lock_guard lock(disk_->mutex);
        return "folder/" + disk_->kept.back();
    }
    bool StillAtPath() const override {
        const std::lock_guard lock(disk_->mutex);
        return !disk_->keptFileReplaced;
    }

private:
    std::shared_ptr<FakeDisk> disk_;
};
