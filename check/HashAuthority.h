#pragma once

#include "address/WebAddress.h"

#include <optional>
#include <string>

// What vouches for the release's hash, and so for a file whose bytes match it.
// A hash read over plain http from a file nobody signed proves nothing of who
// made the file: whoever changes the file on its way can change the hash too.
enum class THashAuthority {
    PublisherKey, // inside the file a publisher's key signed
    Https,        // in a file fetched from an https address
    None,         // in a file nobody signed, asked for over plain http
};

// The authority of the hash the check read from the file fetched from
// `address` (as it was typed: a redirect from http to https leaves the first
// request as open to change as any), with its signature verified or not.
THashAuthority HashAuthority(bool signatureVerified, const TWebAddress& address);

// A downloaded file whose size and hash match is opened only when its hash is
// signed, or when the hash and the file both came over https. Otherwise, this
// log line says why it was kept and not opened.
std::optional<std::string> WhyNotOpened(THashAuthority hash, const TWebAddress& download);
