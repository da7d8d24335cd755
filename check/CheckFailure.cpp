/*
 * Puts a check's failure into words, with the status in digits and the section name in lower case.
 */
#include "check/CheckFailure.h"

#include "convert/Ascii.h"

std::string StatusFailure(long status) {
    return "the server answered with an error (status " + std::to_string(status) + ")";
}

std::string SectionFailure(std::string_view sectionName) {
    return "the file has no section [" + AsciiLowerCase(sectionName) + "]";
}
