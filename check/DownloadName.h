#pragma once

#include <string>
#include <string_view>

// The name a downloaded file is kept under, made from the last segment of its
// address (percent escapes decoded, any bytes) as browsers make it: safe in
// any folder of either desktop, and showing what it is.
// - Characters that show nothing of their own (Unicode's default ignorable
//   code points: direction controls, zero-width characters, the byte-order
//   mark...) are dropped, so that "setup\u202Etxt.exe" cannot show as
//   "setupexe.txt".
// - Each folder separator, control character, line or paragraph separator,
//   character Windows reserves (< > : " / \ | ? *) and byte that is not part of
//   a UTF-8 character becomes "_": the name is UTF-8.
// - No leading dot or blank, no trailing dot or blank.
// - At most 200 bytes: a longer name is cut at the end of its stem, where a
//   character begins, so that its extension stays.
// - A name Windows reserves for a device (con, prn, aux, nul, conin$, conout$,
//   com0 to com9, lpt0 to lpt9, com¹ to com³, lpt¹ to lpt³, in any case),
//   whatever follows its first dot and with blanks before that dot, gets a
//   "_" before it.
// An empty result is "download". Linear in the segment's length.
std::string SafeFileName(std::string_view segment);

// The name's n-th alternative when a file of that name exists, as browsers
// number them: "setup.exe" becomes "setup (1).exe", "setup (2).exe", ...;
// "x.tar.gz" becomes "x (1).tar.gz". At most as long as SafeFileName allows:
// the stem gives way.
std::string NumberedFileName(std::string_view name, int n);
