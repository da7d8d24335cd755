/*
 * Ranks what vouches for a release's hash, then turns that rank and the download's own scheme into
 * either no objection or a log line.
 */
#include "check/HashAuthority.h"

THashAuthority HashAuthority(bool signatureVerified, const TWebAddress& address) {
    if (signatureVerified)
        return THashAuthority::PublisherKey;
    return address.Secure() ? THashAuthority::Https : THashAuthority::None;
}

std::optional<std::string> WhyNotOpened(THashAuthority hash, const TWebAddress& download) {
    switch (hash) {
    case THashAuthority::PublisherKey:
        return std::nullopt;
    case THashAuthority::Https:
        // An https hash does not carry over to a file asked for over http.
        if (download.Secure())
            return std::nullopt;
        return "Not Opened: the file came over plain http without the publisher's signature";
    case THashAuthority::None:
        break;
    }
    return "Not Opened: the release's hash came over plain http without the publisher's "
           "signature";
}
