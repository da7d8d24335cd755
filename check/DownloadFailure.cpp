/*
 * Turns the reason a download failed into a short English clause for the user or the log. The
 * variant's current alternative selects one of three overloads: transfer and file failures are
 * looked up in switches, while an HTTP status is worded by a function shared from elsewhere. The
 * clauses start in lower case and have no final period, so a caller can put them inside a longer
 * line.
 */
#include "check/DownloadFailure.h"

#include "check/CheckFailure.h"

namespace {

std::string words(THTTPFailure failure) {
    switch (failure) {
    case THTTPFailure::NameNotFound:
        return "the server's name was not found";
    case THTTPFailure::ConnectFailed:
        return "the server could not be reached";
    case THTTPFailure::TlsFailed:
        return "the secure connection to the server failed";
    case THTTPFailure::NotHttp:
    case THTTPFailure::HeadTooLarge:
        return "the server's answer could not be read";
    case THTTPFailure::ConnectionLost:
        return "the connection was lost";
    case THTTPFailure::BadAddress:
        return "the address is not a web address";
    case THTTPFailure::ConnectTimedOut:
    case THTTPFailure::Stalled:
    case THTTPFailure::TimedOut:
        return "the server did not answer in time";
    case THTTPFailure::BodyTooLarge:
        return "the server sent more than the file's size";
    case THTTPFailure::RedirectRefused:
        return "the server sent the download to an address that is not followed";
    case THTTPFailure::TooManyRedirects:
        return "the server redirected the download too many times";
    case THTTPFailure::Cancelled:
        return "the download was cancelled";
    // These kinds have no wording of their own and leave the switch for the general sentence below
    // it. With no default label, a compiler that checks enum switches can report a newly added
    // kind.
    case THTTPFailure::None:
    case THTTPFailure::Declined:
    case THTTPFailure::Other:
        break;
    }
    return "the connection failed";
}

std::string words(THTTPStatus status) {
    return StatusFailure(status.Code);
}

std::string words(TFileFailure failure) {
    switch (failure) {
    case TFileFailure::FolderMissing:
        return "the downloads folder does not exist";
    case TFileFailure::NotAFolder:
        return "the downloads folder is not a folder";
    case TFileFailure::FolderNotWritable:
        return "the downloads folder cannot be written";
    case TFileFailure::NotEnoughSpace:
        return "the disk has not enough free space for the file";
    case TFileFailure::DiskFull:
        return "the disk is full";
    // Breaks out to the general disk sentence after the switch, which also serves a value outside
    // the enumerators.
    case TFileFailure::WriteFailed:
        break;
    case TFileFailure::NoFreeName:
        return "the downloads folder has no free name for the file";
    case TFileFailure::Refused:
        return "the system's security check refused the file";
    case TFileFailure::DiskTooSlow:
        return "the disk did not answer in time";
    case TFileFailure::HashFailed:
        return "the download could not be hashed";
    }
    return "the disk could not write the file";
}

} // namespace

std::string FailureWords(const TDownloadFailure& failure) {
    // Overload resolution on the held type picks the wording, so an alternative added to the
    // variant needs its own overload before this compiles.
    return std::visit([](auto kind) { return words(kind); }, failure);
}

std::string ReasonLine(const TDownloadFailure& failure) {
    // TFileFailure::DiskFull gives "Reason: the disk is full", with no line break at the end.
    return "Reason: " + FailureWords(failure);
}
