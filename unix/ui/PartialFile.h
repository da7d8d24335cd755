#pragma once

#include "check/DownloadFile.h"

#include <QFile>
#include <QString>

// A downloaded file on Linux: ".NAME.XXXXXXXX.part" in its folder, hidden
// while it is written, renamed to its name only if no file has that name
// (the rename never replaces one), and removed unless it was kept.
class PartialFile : public TDownloadFile {
public:
    // Raises EDownloadError when the folder cannot be made or written to.
    PartialFile(const QString& folder, const std::string& name);
    ~PartialFile() override;

    void Write(std::string_view bytes) override;
    bool Keep(const std::string& name) override;
    std::string Path() const override;

private:
    QString folder_;
    QFile file_;
    QString kept_;
};
