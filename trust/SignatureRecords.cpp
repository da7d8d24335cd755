/*
 * Turns the text of the record into lines, looks up and updates the times in them, and writes the
 * lines back as text. Parse keeps each line's own words beside the address and time read from it,
 * so Text returns comments and unreadable lines unchanged. Accept relies on Newest to refuse a
 * time that is not newer.
 */
#include "trust/SignatureRecords.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kSeparator = " = ";
// Holds no separator, so Parse reads it back as a comment.
constexpr std::string_view kHeading =
    "# The newest signature accepted from each address, in seconds since 1970.";

// The record a line holds; nothing when it holds none.
std::optional<std::pair<std::string_view, std::int64_t>> recordOf(std::string_view line) {
    // The last separator counts: "a = b = 5" gives the address "a = b" and the time 5.
    const std::size_t separator = line.rfind(kSeparator);
    if (separator == 0 || separator == std::string_view::npos)
        return std::nullopt;
    const std::string_view value = line.substr(separator + kSeparator.size());
    std::int64_t timestamp = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), timestamp);
    // The number must fill the rest of the line, so "12x" is no record. The sign is tested apart
    // because "-0" parses to 0 and would pass as not negative.
    if (error != std::errc() || end != value.data() + value.size() || timestamp < 0 ||
        value.starts_with('-'))
        return std::nullopt;
    return std::pair(line.substr(0, separator), timestamp);
}

} // namespace

TSignatureRecords TSignatureRecords::Parse(std::string_view text) {
    TSignatureRecords records;
    while (!text.empty()) {
        // Without a line break find gives npos, which becomes the text's length, so an unfinished
        // last line is read too.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        Line kept{std::string(line), {}, 0};
        if (const auto record = recordOf(line)) {
            kept.address = record->first;
            kept.timestamp = record->second;
        } else if (!line.empty() && !line.starts_with('#')) {
            // The line is not yet in lines_, hence the 1 added to count from 1.
            records.unreadable_.push_back(records.lines_.size() + 1);
        }
        records.lines_.push_back(std::move(kept));
    }
    return records;
}

std::optional<std::int64_t> TSignatureRecords::Newest(std::string_view address) const {
    std::optional<std::int64_t> newest;
    // A file edited by hand may hold an address twice: with 100 and 200, the newest is 200.
    for (const Line& line : lines_)
        if (!line.address.empty() && line.address == address)
            newest = std::max(newest.value_or(line.timestamp), line.timestamp);
    return newest;
}

bool TSignatureRecords::Accept(std::string_view address, std::int64_t timestamp) {
    // Neither could be read back: an empty address marks a line that is no record, and recordOf
    // refuses negative times.
    if (address.empty() || timestamp < 0)
        return false;
    if (const auto kept = Newest(address); kept && *kept >= timestamp)
        return false;
    Line record{std::string(address) + std::string(kSeparator) + std::to_string(timestamp),
                std::string(address), timestamp};
    const auto kept = std::find_if(lines_.begin(), lines_.end(),
                                   [address](const Line& line) { return line.address == address; });
    if (kept != lines_.end()) {
        // A second record of the address, written by hand, is older still.
        *kept = std::move(record);
        return true;
    }
    if (lines_.empty())
        lines_.push_back({std::string(kHeading), {}, 0});
    lines_.push_back(std::move(record));
    return true;
}

std::string TSignatureRecords::Text() const {
    std::string text;
    for (const Line& line : lines_)
        text += line.text + '\n';
    return text;
}
