#pragma once

#include "check/AcceptedSignatures.h"
#include "trust/SignatureRecords.h"
#include "unix/session/ConfigFolder.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// When the newest signature accepted from each address was made, kept in a
// file of the user's settings so that an older signed file replayed later is
// not believed. It is kept as the settings beside it are, under the same lock
// and replaced in one step as they are. Only a check that verifies signatures
// reads or writes it. Each use reads the file afresh, and a time is written
// only when it is newer than the file's, so that copies of the program running
// at once never move a record backwards. A file that cannot be read or written
// leaves the check working; a warning says which file and why. The window,
// --check and the library each keep theirs with it.
class SignatureHistory : public TAcceptedSignatures {
public:
    // Where a warning goes: standard error, or the window's Qt messages.
    using Warn = std::function<void(const std::string& line)>;
    static void ToStandardError(const std::string& line);

    // signatures.conf in the folder of the user's configuration of the
    // program named `programName`, the folder its settings keep theirs in
    // (SettingsFile): the program's own is its build's name.
    static SignatureHistory OfProgram(const std::string& programName, Warn warn = &ToStandardError);
    // `fileName` as the file system names it.
    explicit SignatureHistory(std::string fileName, Warn warn = &ToStandardError);

    const std::string& fileName() const { return fileName_; }

    // By an address as it is shown (TWebAddress::Shown).
    std::optional<std::int64_t> NewestSignature(const std::string& record) const override;
    // Keeps the timestamp when it is newer than the one kept for the address. A
    // check calls it only for a time newer than the one it read: most checks
    // take no lock.
    void AcceptSignature(const std::string& record, std::int64_t timestamp) override;

private:
    // The records as the file holds them now; nothing when it cannot be read.
    // Warns of what is wrong with the file.
    std::optional<TSignatureRecords> read() const;

    // A line for each address a user has checked: one far larger is not the
    // program's.
    static constexpr std::size_t kMaxSize = 1 << 20;

    std::string fileName_;
    Warn warn_;
    // The record's folder and its name there.
    ConfigFolder folder_;
    std::string name_;
};
