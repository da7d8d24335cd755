#pragma once

#include "trust/SignatureRecords.h"
#include "unix/session/ConfigFolder.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

// When the newest signature accepted from each address was made, kept in a
// file of the user's settings so that an older signed file replayed later is
// not believed. It is kept as the settings beside it are, under the same lock
// and replaced in one step as they are. Only a build that verifies signatures
// reads or writes it. Each use reads the file afresh, and a time is written
// only when it is newer than the file's, so that copies of the program running
// at once never move a record backwards. A file that cannot be read or written
// leaves the check working; standard error says which file and why.
class SignatureHistory {
public:
    // signatures.conf in the program's folder of the user's configuration,
    // found as the settings find theirs.
    SignatureHistory();
    explicit SignatureHistory(QString fileName);

    const QString& fileName() const { return fileName_; }

    // By an address as it is shown (TWebAddress::Shown).
    std::optional<std::int64_t> newest(const QString& record) const;
    // Keeps the timestamp when it is newer than the one kept for the address. A
    // check calls it only for a time newer than the one it read: most checks
    // take no lock.
    void accept(const QString& record, std::int64_t timestamp);

private:
    // The records as the file holds them now; nothing when it cannot be read.
    // Says what is wrong with the file on standard error.
    std::optional<TSignatureRecords> read() const;
    void cannotKeep(const QString& why) const;

    // A line for each address a user has checked: one far larger is not the
    // program's.
    static constexpr std::size_t kMaxSize = 1 << 20;

    QString fileName_;
    // The record's folder and its name there, as the system names them.
    ConfigFolder folder_;
    std::string name_;
};
