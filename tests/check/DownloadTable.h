#pragma once

#include "tests/check/Scenario.h"

#include <string>
#include <vector>

// The bytes of the release the table's servers publish.
const std::string& ReleaseBytes();

// What the download button does with the file a check found, the same on every
// desktop. Each row's servers publish an update-information file (its address
// is the row's) whose section names the release's address, SHA-256 and size,
// and serve the release as the row says. The window checks it, believing the
// row's publisher's key if it has one, and then the download button is pressed.
struct DownloadCase {
    enum class TMidway { None, Cancel, CloseTheWindow };
    enum class TOpened { Nothing, TheFile, TheAddress };
    // The downloads folder before the download: a link is a symbolic link to
    // a folder beside it.
    enum class TFolder { Made, Missing, AFile, ReadOnly, ALink };
    // What the disk does wrong, through the desktop's own file (RowFolders).
    enum class TFault {
        None,
        DiskFullHalfWay,
        WriteFails,
        CloseFails,
        WriteHangs,
        FilesAppearDuringTheDownload, // `existing` appear, not before
        // Another folder, holding `existing`, takes the downloads folder's
        // name, as another program renames the folder and makes one in its
        // place or re-points the link: once some of the file is written, or
        // once it is kept.
        FolderReplacedHalfWay,
        FolderReplacedOnceKept,
    };
    // A symbolic link in the downloads folder, to the user's file of the same
    // name in a folder beside it, or to nothing there.
    struct TLink {
        std::string name;
        bool dangling = false;
    };

    std::string name;
    std::function<CheckScenario()> servers;
    // The lines the download appends to the log: "{file}" stands for the full
    // path of the file kept as `verified`.
    std::vector<std::string> log;
    // What the downloads folder holds afterwards: the names of its files
    // (RowFolders::Files).
    std::vector<std::string> kept;
    std::string verified;
    // The bytes the file kept as `verified` holds.
    std::function<std::string()> release = ReleaseBytes;
    TOpened opened = TOpened::Nothing;
    // The publisher's key the window is built with, the RW... line; none when
    // the row has no function.
    std::function<std::string()> publicKey;
    // Done once some of the file has arrived, and the write hangs if it does.
    TMidway midway = TMidway::None;
    // Put into the downloads folder before the download, with other bytes.
    std::vector<std::string> existing;
    std::vector<TLink> links;
    TFolder folder = TFolder::Made;
    TFault fault = TFault::None;
    // The "Program Update URL" field, as the user rewrote it after the check.
    std::string editedField;
    // The check itself fails: there is nothing to download.
    bool checkFails = false;
    // What the log and standard error never show.
    std::string secret;
};

inline void PrintTo(const DownloadCase& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<DownloadCase>& DownloadCases();

// The stall limit the table's download runs with, and how long a test waits
// for every row to end, and for the file a download leaves to go after: a
// bound that fails a row that never ends, not a time the row is held to.
inline constexpr std::chrono::milliseconds kDownloadStall{1000};
inline constexpr std::chrono::milliseconds kDownloadEndsWithin{30000};
