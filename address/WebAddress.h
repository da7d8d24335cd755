#pragma once

#include "address/TWebAddress.h"

#include <optional>
#include <string_view>

// Reads an address typed by a person or found in a file, as a browser's
// address bar does: an address that names no scheme is taken as http ("ftp."
// and the like name another protocol, and "host:8080" is a host and a port).
// Raises EAddressError, saying why, for text that is not an http or https
// address with a host.
TWebAddress ParseWebAddress(std::string_view text);

// Reads an address as browsers read one written out whole, its scheme
// included. Raises EAddressError as ParseWebAddress does.
TWebAddress ReadWebAddress(std::string_view text);

// Where a redirect's Location points, seen from the address that sent it, as a
// browser reads it: an absolute address as it stands, a relative one resolved
// against `base`. A Location without a fragment keeps the base's. Raises
// EAddressError as ParseWebAddress does.
TWebAddress ResolveWebAddress(const TWebAddress& base, std::string_view location);

// The address that "Download New File" downloads, or hands to the desktop
// (TextWithFragment), for the text of the field: only an http or https address
// with a host, its scheme written out, never a local file or another program's
// scheme; in the one spelling, and only when every desktop's opener hands it
// on as it is (not with an escape of a letter, a digit or "-._~", nor in lower
// case; nor with "\ ^ ` { | }", a "%" that begins no escape or a "#" in the
// fragment, all of which browsers read as they stand). Nothing for anything
// else.
std::optional<TWebAddress> DownloadAddress(std::string_view text);
