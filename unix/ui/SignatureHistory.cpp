#include "unix/ui/SignatureHistory.h"

#include "check/BuildSettings.h"
#include "unix/session/ConfigFolder.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <system_error>

SignatureHistory::SignatureHistory()
    : SignatureHistory(QFile::decodeName(QByteArray::fromStdString(ConfigFolder::ConfigHome())) +
                       "/" + BuildSettings::kName + "/signatures.conf") {}

SignatureHistory::SignatureHistory(QString fileName)
    : fileName_(std::move(fileName)),
      folder_(QFile::encodeName(QFileInfo(fileName_).path()).toStdString()),
      name_(QFile::encodeName(QFileInfo(fileName_).fileName()).toStdString()) {}

std::optional<std::int64_t> SignatureHistory::newest(const QString& record) const {
    const std::optional<TSignatureRecords> records = read();
    return records ? records->Newest(record.toStdString()) : std::nullopt;
}

void SignatureHistory::accept(const QString& record, std::int64_t timestamp) {
    try {
        folder_.whileLocked([&] {
            // Another copy may have written a newer time since this one last read.
            std::optional<TSignatureRecords> records = read();
            if (records && records->Accept(record.toStdString(), timestamp))
                folder_.rewrite(name_, records->Text(), 0600);
        });
    } catch (const std::system_error& error) {
        cannotKeep(QString::fromLocal8Bit(error.what()));
    }
}

std::optional<TSignatureRecords> SignatureHistory::read() const {
    // Read as the settings beside it are: a pipe or a device under the name
    // would hold the check, or fill the memory, forever.
    std::optional<std::string> text;
    try {
        text = folder_.read(name_, kMaxSize);
    } catch (const std::system_error& error) {
        qWarning().noquote() << "The record of accepted signatures cannot be read:" << error.what();
        return std::nullopt;
    }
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
