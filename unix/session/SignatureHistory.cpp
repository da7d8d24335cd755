#include "unix/session/SignatureHistory.h"

#include <cstdio>
#include <system_error>

namespace {

std::string folderOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : fileName.substr(0, slash);
}

std::string nameOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

} // namespace

void SignatureHistory::ToStandardError(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

SignatureHistory SignatureHistory::OfProgram(const std::string& programName, Warn warn) {
    return SignatureHistory(ConfigFolder::ProgramFolder(programName) + "/signatures.conf",
                            std::move(warn));
}

SignatureHistory::SignatureHistory(std::string fileName, Warn warn)
    : fileName_(std::move(fileName)), warn_(std::move(warn)), folder_(folderOf(fileName_)),
      name_(nameOf(fileName_)) {}

std::optional<std::int64_t> SignatureHistory::NewestSignature(const std::string& record) const {
    const std::optional<TSignatureRecords> records = read();
    return records ? records->Newest(record) : std::nullopt;
}

void SignatureHistory::AcceptSignature(const std::string& record, std::int64_t timestamp) {
    try {
        folder_.whileLocked([&] {
            // Another copy may have written a newer time since this one last read.
            std::optional<TSignatureRecords> records = read();
            if (records && records->Accept(record, timestamp))
                folder_.rewrite(name_, records->Text(), 0600);
        });
    } catch (const std::system_error& error) {
        warn_("The newest signature could not be kept in " + fileName_ + ": " + error.what());
    }
}

std::optional<TSignatureRecords> SignatureHistory::read() const {
    // Read as the settings beside it are: a pipe or a device under the name
    // would hold the check, or fill the memory, forever.
    std::optional<std::string> text;
    try {
        text = folder_.read(name_, kMaxSize);
    } catch (const std::system_error& error) {
        warn_(std::string("The record of accepted signatures cannot be read: ") + error.what());
        return std::nullopt;
    }
    TSignatureRecords records = TSignatureRecords::Parse(text.value_or(std::string()));
    if (!records.UnreadableLines().empty()) {
        std::string numbers;
        for (const std::size_t line : records.UnreadableLines())
            numbers += (numbers.empty() ? "" : ", ") + std::to_string(line);
        warn_("The record of accepted signatures " + fileName_ +
              " has lines that are not an address and a time, left as they are: " + numbers);
    }
    return records;
}
