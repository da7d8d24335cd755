// Web addresses, typed or sent as a redirect's Location: reading fails only by
// EAddressError, and what is read keeps its promises. An address printed and
// read again is the same address; the record form of the record form is
// itself; the typed and the fetched spelling share one record; a record kept
// under that form reads back with its time; a redirect resolves to an address
// that prints and reads back alike.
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

void checkPrintedForm(const TWebAddress& address) {
    TWebAddress again = ParseWebAddress(address.TextWithFragment());
    require(again == address);
    again = ParseWebAddress(address.Text());
    again.Fragment = address.Fragment;
    require(again == address);
}

void checkRecordForm(const TWebAddress& address) {
    const std::string record = address.RecordForm();
    require(ParseWebAddress(record).RecordForm() == record);
    require(ParseWebAddress(address.Text()).RecordForm() == record);
    TSignatureRecords records = TSignatureRecords::Parse("# kept\n");
    require(records.Accept(record, 1'800'000'000));
    require(TSignatureRecords::Parse(records.Text()).Newest(record) == 1'800'000'000);
    require(TSignatureRecords::Parse(records.Text()).UnreadableLines().empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The input is an address, or a base address and a Location after a line break.
    const std::size_t split = text.find('\n');
    try {
        const TWebAddress address = ParseWebAddress(text.substr(0, split));
        checkPrintedForm(address);
        checkRecordForm(address);
        if (split != std::string_view::npos) {
            const TWebAddress resolved = ResolveWebAddress(address, text.substr(split + 1));
            checkPrintedForm(resolved);
            checkRecordForm(resolved);
        }
    } catch (const EAddressError&) {
    }
    if (const auto download = DownloadAddress(text)) {
        const auto again = DownloadAddress(download->TextWithFragment());
        require(again && again->TextWithFragment() == download->TextWithFragment());
    }
    return 0;
}
