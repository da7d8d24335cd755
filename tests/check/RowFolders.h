#pragma once

#include "check/DownloadFile.h"
#include "tests/check/DownloadTable.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A write held until the test lets it go; it lets go by itself after a minute,
// so that a test that never does still ends.
class WriteLatch {
public:
    void Wait();
    void Release();
    // A write waits on the latch now.
    bool Holding() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool holding_ = false;
    bool open_ = false;
};

// The scratch folders of one row of the download table, on the real file
// system: the downloads folder as the row has it (made, missing, a file,
// read-only, or a link), with the user's files and links the row puts there, and the
// user's files elsewhere that links point to. Removed when it goes.
class RowFolders {
public:
    // How the desktop makes a symbolic link at a path, to a target relative
    // to the link's folder, and removes it; and how another program renames
    // a folder that the download holds.
    struct Links {
        std::function<void(const std::filesystem::path& link, const std::string& target)> Make;
        std::function<void(const std::filesystem::path& link)> Remove;
        std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>
            Rename;
    };

    RowFolders(const DownloadCase& row, std::filesystem::path root, Links links);
    ~RowFolders();
    RowFolders(const RowFolders&) = delete;
    RowFolders& operator=(const RowFolders&) = delete;

    const std::filesystem::path& Downloads() const { return downloads_; }
    // The desktop's file for the download, doing what the row's fault says.
    std::unique_ptr<TDownloadFile> WithFault(std::unique_ptr<TDownloadFile> file);
    WriteLatch& Latch() { return *latch_; }

    // The names of the files in the downloads folder, in order: a link that
    // points to a file counts as one, a dangling link (which Wine shows no
    // program) does not.
    std::vector<std::string> Files() const;
    // What is no longer as the row put it: the user's files and links, and
    // what the links point to. Empty when all is as it was.
    std::string Changed() const;

private:
    const DownloadCase& row_;
    const Links links_;
    std::filesystem::path root_;
    std::filesystem::path downloads_;
    std::filesystem::path elsewhere_;
    // The folder is read-only, and yet this process may write there (root,
    // or Wine): the file refuses in its place.
    bool refuse_ = false;
    std::shared_ptr<WriteLatch> latch_ = std::make_shared<WriteLatch>();
};

// The path of a UTF-8 name in a folder, and a path's name as UTF-8: the
// table's names are UTF-8 on every desktop, which a path made of a narrow
// string reads in the ANSI code page on Windows.
std::filesystem::path PathOf(const std::filesystem::path& folder, const std::string& name);
std::string NameOf(const std::filesystem::path& path);

// What the user's files hold, in the folder and elsewhere.
inline constexpr char kUsersFile[] = "a file of the user's";
