#pragma once

#include "address/WebAddress.h"
#include "check/DownloadEnd.h"
#include "check/DownloadFile.h"

#include <cstdint>
#include <memory>
#include <string>

// What "Download New File" needs of the window: the field it reads, where the
// file goes, the progress window, and the desktop's opener.
class TDownloadView {
public:
    // The text of the "Program Update URL" field, in UTF-8.
    virtual std::string DownloadFieldText() const = 0;
    // Hands a web address, in TWebAddress's spelling, to the desktop's opener.
    virtual void OpenAddress(const std::string& address) = 0;
    // The address as the desktop's opener reads it, written out as it would
    // hand it on: empty when it refuses it. An address it reads otherwise is
    // not opened. An opener that hands on the text as it stands keeps this:
    // DownloadAddress already refuses what such an opener would rewrite.
    virtual std::string OpenersReading(const std::string& address) const { return address; }
    // A file in the user's downloads folder for the file downloaded from
    // `source`, which touches no disk until the download's thread makes it
    // (DownloadFile.h); nothing when the desktop names no downloads folder.
    // Raises EDownloadError.
    virtual std::unique_ptr<TDownloadFile> NewDownloadFile(const TWebAddress& source) = 0;
    // Shows the progress window, or brings it up to date: the file's name, the
    // bytes received of the total in words (ProgressText), and how far the
    // download is, in thousandths. It offers Cancel.
    virtual void ShowDownloadProgress(const std::string& fileName, const std::string& bytes,
                                      int thousandths) = 0;
    virtual void HideDownloadProgress() = 0;
    // The bytes received of the total, whenever the progress is shown: for a
    // view that gives the numbers on, not their words.
    virtual void DownloadProgressed(std::uint64_t /*received*/, std::uint64_t /*total*/) {}
    // How the download ended, and the kept file's path for the ends that keep
    // one: the log says it in words, for whoever reads it.
    virtual void DownloadEnded(TDownloadEnd /*end*/, const std::string& /*keptPath*/) {}
    // Hands a downloaded and verified file to the desktop's opener.
    virtual void OpenFile(const std::string& path) = 0;

protected:
    ~TDownloadView() = default;
};
