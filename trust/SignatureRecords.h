#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of the record of accepted signatures: for each address, in its
// record form (one word), when the newest signature accepted from it was made.
// One line per address, "address = seconds since 1970", so that a person can
// read it; lines that say something else are kept as they stand and reported.
class TSignatureRecords {
public:
    static TSignatureRecords Parse(std::string_view text);

    std::optional<std::int64_t> Newest(std::string_view address) const;
    // Keeps the time when it is newer than the one kept; false when it is not.
    bool Accept(std::string_view address, std::int64_t timestamp);
    std::string Text() const;

    // The numbers (from 1) of the lines of the parsed text that are neither a
    // record, a comment nor blank.
    const std::vector<std::size_t>& UnreadableLines() const { return unreadable_; }

private:
    struct Line {
        std::string text;
        std::string address; // empty unless the line is a record
        std::int64_t timestamp = 0;
    };

    std::vector<Line> lines_;
    std::vector<std::size_t> unreadable_;
};
