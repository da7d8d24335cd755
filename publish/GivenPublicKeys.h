#pragma once

#include "trust/PublicKey.h"

#include <string>
#include <vector>

// The keys a --public-key gives: minisign's RW... line itself (or several,
// separated by blanks), or the path of minisign's .pub file, of which at most
// 4 KiB are read: an untrusted comment, then the key. Raises ERefusal in one
// line for anything else, a secret key's file named as such; a name that
// holds no regular file is refused before it is opened.
std::vector<TPublicKey> GivenPublicKeys(const std::string& value);
