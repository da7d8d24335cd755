// Web addresses, typed or sent as a redirect's Location: reading fails only by
// EAddressError, and what is read keeps its promises. An address written out
// and read again is the same address; so is the address shown, and the typed
// and the fetched spelling are shown alike; what is shown holds no user name
// or password; a host is ASCII and holds no character a host may not hold; a
// record kept under the address shown reads back with its time; a redirect
// resolves to an address that keeps the same promises.
#include "address/AddressError.h"
#include "address/WebAddress.h"
#include "trust/SignatureRecords.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool promise) {
    if (!promise)
        std::abort();
}

void checkWrittenForm(const TWebAddress& address) {
    require(ReadWebAddress(address.TextWithFragment()) == address);
    require(ParseWebAddress(address.TextWithFragment()) == address);
    TWebAddress again = ParseWebAddress(address.Text());
    again.Fragment = address.Fragment;
    require(again == address);
}

void checkHost(const TWebAddress& address) {
    for (const char c : address.Host) {
        const auto byte = static_cast<unsigned char>(c);
        require(byte > ' ' && byte < 0x7F &&
                std::string_view("#%/<>?@\\^|").find(c) == std::string_view::npos);
    }
    require(!address.Host.empty());
    require(address.Host.starts_with('[') || address.Host.find(':') == std::string::npos);
}

void checkShownForm(const TWebAddress& address) {
    const std::string shown = address.Shown();
    const TWebAddress read = ParseWebAddress(shown);
    require(!read.HasCredentials() && !read.Fragment);
    require(read.Shown() == shown);
    require(ParseWebAddress(address.Text()).Shown() == shown);
    TSignatureRecords records = TSignatureRecords::Parse("# kept\n");
    require(records.Accept(shown, 1'800'000'000));
    require(TSignatureRecords::Parse(records.Text()).Newest(shown) == 1'800'000'000);
    require(TSignatureRecords::Parse(records.Text()).UnreadableLines().empty());
}

void check(const TWebAddress& address) {
    checkWrittenForm(address);
    checkHost(address);
    checkShownForm(address);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The input is an address, or a base address and a Location after a line break.
    const std::size_t split = text.find('\n');
    try {
        const TWebAddress address = ParseWebAddress(text.substr(0, split));
        check(address);
        if (split != std::string_view::npos)
            check(ResolveWebAddress(address, text.substr(split + 1)));
    } catch (const EAddressError&) {
    }
    if (const auto download = DownloadAddress(text)) {
        const auto again = DownloadAddress(download->TextWithFragment());
        require(again && again->TextWithFragment() == download->TextWithFragment());
    }
    return 0;
}
