/*
 * Keeps the newest signature time of each record in a text file. Both newest and accept parse the
 * file anew through read; accept does so while holding a lock file beside it, so that no other
 * copy writes between its comparison and its own write. File failures end as warnings: newest then
 * gives nothing, and accept simply returns.
 */
#include "unix/ui/SignatureHistory.h"

#include "check/BuildSettings.h"
#include "unix/session/ConfigFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <chrono>
#include <system_error>

namespace {

// Completes the sentence that cannotKeep begins, hence the lower case.
QString lockError(QLockFile::LockError error) {
    switch (error) {
    case QLockFile::LockFailedError:
        return QStringLiteral("another copy of the program holds its lock");
    case QLockFile::PermissionError:
        return QStringLiteral("its lock cannot be made there");
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("its lock cannot be taken");
}

} // namespace

SignatureHistory::SignatureHistory()
    : SignatureHistory(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       "/" + BuildSettings::kName + "/signatures.conf") {}

SignatureHistory::SignatureHistory(QString fileName) : fileName_(std::move(fileName)) {}

std::optional<std::int64_t> SignatureHistory::newest(const QString& record) const {
    const std::optional<TSignatureRecords> records = read();
    return records ? records->Newest(record.toStdString()) : std::nullopt;
}

void SignatureHistory::accept(const QString& record, std::int64_t timestamp) {
    // The lock file is made in this folder, so the folder has to exist first; mkpath also succeeds
    // when it is already there.
    if (!QDir().mkpath(QFileInfo(fileName_).path())) {
        cannotKeep(QStringLiteral("its folder cannot be made"));
        return;
    }
    QLockFile lock(fileName_ + ".lock");
    // Waits five seconds at most for another copy. The lock is held until this function returns,
    // after the commit.
    if (!lock.tryLock(std::chrono::seconds(5))) {
        cannotKeep(lockError(lock.error()));
        return;
    }
    // Another copy may have written a newer time since this one last read.
    std::optional<TSignatureRecords> records = read();
    // An unreadable file is left alone rather than replaced by one holding this record only.
    if (!records || !records->Accept(record.toStdString(), timestamp))
        return;
    // QSaveFile writes to a temporary file and renames it on commit, so a failed or short write
    // leaves the earlier records in place.
    QSaveFile file(fileName_);
    const std::string text = records->Text();
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit())
        cannotKeep(file.errorString());
}

std::optional<TSignatureRecords> SignatureHistory::read() const {
    // Read as the settings beside it are: a pipe or a device under the name
    // would hold the check, or fill the memory, forever.
    const QFileInfo file(fileName_);
    std::optional<std::string> text;
    try {
        text = ConfigFolder(QFile::encodeName(file.path()).toStdString())
                   .read(QFile::encodeName(file.fileName()).toStdString(), kMaxSize);
    } catch (const std::system_error& error) {
        qWarning().noquote() << "The record of accepted signatures cannot be read:" << error.what();
        return std::nullopt;
    }
    // No text is parsed as empty text, unlike a failed read, which gives no records at all.
    TSignatureRecords records = TSignatureRecords::Parse(text.value_or(std::string()));
    if (!records.UnreadableLines().empty()) {
        QStringList numbers;
        for (const std::size_t line : records.UnreadableLines())
            numbers << QString::number(line);
        qWarning().noquote() << "The record of accepted signatures" << fileName_
                             << "has lines that are not an address and a time, left as they are:"
                             << numbers.join(", ");
    }
    return records;
}

void SignatureHistory::cannotKeep(const QString& why) const {
    // The colon is joined to the name because QDebug puts a space between items.
    qWarning().noquote() << "The newest signature could not be kept in" << fileName_ + ":" << why;
}
