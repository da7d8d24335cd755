#pragma once

#include "version/UpdateInfo.h"

#include <optional>
#include <string>
#include <string_view>

// What the publisher writes of a release in a program's section.
struct TSection {
    std::string Name; // the program's section, as the program names it ("Update")
    std::string Version;
    std::string Date; // yyyy-MM-dd
    std::string Url;
    std::optional<TReleaseFile> File;
    std::string Notes; // as ReadNotes keeps them; none when empty
};

// Raises ERefusal, saying why, for what readers would misread: a version that
// is not four decimal numbers from 0 to 65,535, an address longer than 255
// characters or not an http or https address with a host, a date that is not
// a real day written yyyy-MM-dd, a section name that is empty, longer than 63
// characters or holds a bracket or a control character.
void CheckSection(const TSection& section);

// The file with the section written in: in place of the program's section when
// it has one, otherwise added at its end, before a signature block the file
// ends with. Every other byte is kept; the section's lines end as the file's
// do (CR LF or LF). Raises ERefusal when readers would not read back what was
// written (the core's own parser reads it).
std::string WithSection(std::string_view file, const TSection& section);
