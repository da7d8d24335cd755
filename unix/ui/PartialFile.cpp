#include "unix/ui/PartialFile.h"

#include <QDir>
#include <QRandomGenerator>

namespace {

std::string why(const QString& what, const QFile& file) {
    return (what + ": " + file.errorString()).toStdString();
}

} // namespace

PartialFile::PartialFile(const QString& folder, const std::string& name) : folder_(folder) {
    if (!QDir().mkpath(folder))
        throw EDownloadError("the folder " + folder.toStdString() + " cannot be made");
    // A name no other file has: a new file is made, never an old one opened.
    for (int tries = 0; tries < 100; ++tries) {
        file_.setFileName(QDir(folder).filePath(
            QStringLiteral(".%1.%2.part")
                .arg(QString::fromStdString(name))
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
    }
    throw EDownloadError(why("no file can be made in " + folder, file_));
}

PartialFile::~PartialFile() {
    if (kept_.isEmpty())
        file_.remove();
}

void PartialFile::Write(std::string_view bytes) {
    if (file_.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        throw EDownloadError(why(file_.fileName() + " cannot be written", file_));
}

bool PartialFile::Keep(const std::string& name) {
    // Flushed to the system, as a browser leaves a download, before it takes
    // its name: the system writes it to the disk in its own time.
    if (file_.isOpen()) {
        if (!file_.flush())
            throw EDownloadError(why(file_.fileName() + " cannot be written", file_));
        file_.close();
    }
    const QString kept = QDir(folder_).filePath(QString::fromStdString(name));
    // Qt renames without replacing: a file of that name stays as it is.
    if (QFile::exists(kept) || !file_.rename(kept)) {
        if (QFile::exists(kept))
            return false;
        throw EDownloadError(why(file_.fileName() + " cannot be renamed to " + kept, file_));
    }
    kept_ = kept;
    return true;
}

std::string PartialFile::Path() const {
    return kept_.toStdString();
}
