// Host names beyond ASCII, converted by the desktop's own system (libidn2 on
// Linux, IdnToAscii on Windows): every desktop gives each host the same ASCII
// form, the one browsers give it, or refuses it.
#include "address/AddressError.h"
#include "address/DomainName.h"
#include "address/WebAddress.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Host {
    const char* written;
    std::optional<std::string> ascii; // nothing: refused
};

void PrintTo(const Host& row, std::ostream* out) {
    *out << row.written;
}

class HostName : public testing::TestWithParam<Host> {};

TEST_P(HostName, IsConvertedAlikeOnEveryDesktopOrRefused) {
    const std::string address = std::string("http://") + GetParam().written + "/";
    if (GetParam().ascii)
        EXPECT_EQ(ParseWebAddress(address).Host, *GetParam().ascii);
    else
        EXPECT_THROW(ParseWebAddress(address), EAddressError);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostName,
    testing::Values(
        Host{"bücher.example", "xn--bcher-kva.example"},
        Host{"Bücher.EXAMPLE", "xn--bcher-kva.example"},
        Host{"b%C3%BCcher.example", "xn--bcher-kva.example"},
        Host{"münchen.de", "xn--mnchen-3ya.de"}, Host{"tiếng-việt.vn", "xn--ting-vit-e50d7c.vn"},
        Host{"ĸ.example", "xn--jfa.example"}, Host{"ơư.vn", "xn--jia4a.vn"},
        Host{"ελλάδα.gr", "xn--hxakic4aa.gr"},
        Host{"правительство.рф", "xn--80aealotwbjpid2k.xn--p1ai"}, Host{"ґ.ua", "xn--03a.ua"},
        Host{"例え.jp", "xn--r8jz45g.jp"}, Host{"你好你好", "xn--6qqa088eba"},
        Host{"한국.kr", "xn--3e0b707e.kr"}, Host{"xn--bcher-kva.example", "xn--bcher-kva.example"},
        Host{"XN--BCHER-KVA.example", "xn--bcher-kva.example"},
        // A capital beyond ASCII, which browsers map to lower case.
        Host{"BÜCHER.example", std::nullopt},
        // Deviations, which Windows' conversion maps as the transitional
        // rules did and browsers no longer do.
        Host{"faß.de", std::nullopt}, Host{"βόλος.gr", std::nullopt},
        Host{"a\u200db.example", std::nullopt},
        // A symbol, which libidn2 refuses and Windows' conversion takes.
        Host{"☃.net", std::nullopt},
        // Right-to-left labels, whose rules Windows' conversion does not keep.
        Host{"ق1.example", std::nullopt}, Host{"1ق.example", std::nullopt},
        // Forms browsers map: full-width, decomposed, a ligature, a
        // compatibility letter, an ideographic full stop.
        Host{"ｇｏ.com", std::nullopt}, Host{"e\u0301.example", std::nullopt},
        Host{"ĳssel.nl", std::nullopt}, Host{"ſ.de", std::nullopt}, Host{"例え。jp", std::nullopt},
        // Hyphens where IDNA2008 forbids them, which libidn2 refuses.
        Host{"bü-.example", std::nullopt}, Host{"-bü.example", std::nullopt},
        Host{"bü--x.example", std::nullopt},
        // An "xn--" label that is no name's ASCII form, or that of a name
        // written otherwise.
        Host{"xn--pokxncvks.example", std::nullopt}, Host{"xn--.example", std::nullopt},
        Host{"xn--abc-.example", std::nullopt}, Host{"xn--zca.example", std::nullopt},
        // Beyond a DNS label's 63 characters once in ASCII.
        Host{"üüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüü.example", std::nullopt},
        // A name to convert longer than a DNS name; one in ASCII needs none.
        Host{"ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü."
             "ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü."
             "ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü.ü."
             "xyz",
             std::nullopt},
        Host{"a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
             "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
             "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
             "xyz",
             "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
             "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
             "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
             "xyz"},
        // Short enough beyond ASCII, too long once converted.
        Host{"üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü.üü."
             "üü",
             std::nullopt},
        Host{"xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa."
             "xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa."
             "xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa.xn--tdaa."
             "xn--tdaa.xn--tdaa",
             std::nullopt},
        // Not UTF-8.
        Host{"b%FCcher.example", std::nullopt}));

// The text of a field of the conformance data, with its blanks around it.
std::string field(const std::vector<std::string>& fields, std::size_t i) {
    if (i >= fields.size())
        return {};
    const std::string& text = fields[i];
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string()
                                      : text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// The status codes of a conversion, without those of the checks browsers
// leave out: hyphens (V2, V3) and DNS lengths (A4_1, A4_2, X4_2).
std::string errorsBrowsersSee(std::string status) {
    for (const char* ignored : {"V2", "V3", "A4_1", "A4_2", "X4_2"})
        for (std::size_t at; (at = status.find(ignored)) != std::string::npos;)
            status.erase(at, std::string_view(ignored).size());
    return status.find_first_not_of("[], ") == std::string::npos ? "" : status;
}

// What the program converts, it converts as UTS #46 does, by Unicode's own
// conformance data (IdnaTestV2.txt, as Debian's librust-idna-dev ships it).
// Names with ASCII other than letters, digits, hyphens and dots are left out:
// the data reads them with the STD3 rules, which browsers do not keep.
TEST(HostName, IsConvertedAsUnicodesConformanceDataSays) {
    std::ifstream data(IDNA_TEST_DATA);
    ASSERT_TRUE(data) << "no conformance data at " IDNA_TEST_DATA;
    bool convertedAny = false;
    for (std::string line; std::getline(data, line);) {
        line = line.substr(0, line.find('#'));
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string part; std::getline(parts, part, ';');)
            fields.push_back(part);
        const std::string source = field(fields, 0);
        bool plain = !source.empty();
        bool beyondAscii = false;
        for (const char c : source) {
            const auto byte = static_cast<unsigned char>(c);
            beyondAscii = beyondAscii || byte >= 0x80;
            if (byte < 0x80 && !std::isalnum(byte) && c != '-' && c != '.')
                plain = false;
        }
        if (!plain)
            continue;
        std::string ascii;
        try {
            ascii = DomainToAscii(source);
        } catch (const EAddressError&) {
            continue;
        }
        const std::string unicode = field(fields, 1).empty() ? source : field(fields, 1);
        const std::string expected = field(fields, 3).empty() ? unicode : field(fields, 3);
        const std::string status = field(fields, 4).empty() ? field(fields, 2) : field(fields, 4);
        EXPECT_EQ(errorsBrowsersSee(status), "") << source << " is converted to " << ascii;
        EXPECT_EQ(ascii, expected) << source;
        convertedAny = convertedAny || beyondAscii;
    }
    // Not only names in ASCII, which need no converting.
    EXPECT_TRUE(convertedAny);
}

} // namespace
