#include "address/TWebAddress.h"

#include "address/IpAddress.h"
#include "address/PercentEncoding.h"

namespace {

// The address as written out, with or without its user name and password,
// and without its fragment.
std::string writtenOut(const TWebAddress& address, bool withCredentials) {
    std::string text = address.Scheme + "://";
    if (withCredentials && address.HasCredentials()) {
        text += address.Username;
        if (!address.Password.empty())
            text.append(":").append(address.Password);
        text += '@';
    }
    text += address.Host;
    // Appended apart: GCC 12 at -O3 warns, wrongly, of an overlap in ":" + Port.
    if (!address.Port.empty())
        text.append(":").append(address.Port);
    return text + address.Target();
}

} // namespace

bool TWebAddress::NumericHost() const {
    return Host.starts_with('[') || IsDottedDecimal(Host);
}

std::string TWebAddress::FileName() const {
    return PercentDecoded(std::string_view(Path).substr(Path.rfind('/') + 1));
}

std::string TWebAddress::Target() const {
    return Query ? Path + "?" + *Query : Path;
}

std::string TWebAddress::Credentials() const {
    return PercentDecoded(Username) + ":" + PercentDecoded(Password);
}

std::string TWebAddress::Text() const {
    return writtenOut(*this, true);
}

std::string TWebAddress::TextWithFragment() const {
    return Fragment ? Text() + "#" + *Fragment : Text();
}

std::string TWebAddress::Shown() const {
    return writtenOut(*this, false);
}
