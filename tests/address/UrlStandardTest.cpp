// The parser held to the URL standard's own test data (the web-platform-tests'
// urltestdata.json, as Debian's librust-url-dev ships it): every case whose
// address is http or https, alone or against its base, gives the parts the
// file gives, or is refused where the file says it fails. Where the program
// refuses an address browsers read, the case is listed below with the reason.
#include "address/AddressError.h"
#include "address/WebAddress.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

namespace {

using nlohmann::json;

// The addresses browsers read and the program refuses, and why.
const std::map<std::string, std::string>& refusedByChoice() {
    static const std::map<std::string, std::string> refused{
        {"http://f:0/c", "port 0, on which no server listens"},
        {"http://f:00000000000000/c", "port 0, on which no server listens"},
        {"http://GOO\u200b\u2060\ufeffgoo.com",
         "a host with characters browsers drop (zero-width space, word joiner, byte order mark): "
         "the systems' conversions drop or refuse each its own way"},
        {"http://www.foo\u3002bar.com",
         "a host with an ideographic full stop, which browsers read as a dot: mapped, not plain"},
        {"http://\uff27\uff4f.com", "a host in full-width letters, which browsers map to ASCII"},
        {"http://\uff10\uff38\uff43\uff10\uff0e\uff10\uff12\uff15\uff10\uff0e\uff10\uff11",
         "a host in full-width digits and full stops, which browsers map to ASCII"},
        {"https://fa\u00df.ExAmPlE/",
         "a sharp s, which browsers keep and Windows' conversion writes as \"ss\""},
        {"https://%e2%98%83",
         "a snowman, a symbol, which libidn2 refuses (IDNA2008) and Windows' conversion takes"},
    };
    return refused;
}

json testData() {
    std::ifstream file(URL_TEST_DATA);
    if (!file)
        return json();
    return json::parse(file);
}

// The scheme the text begins with, in lower case: after the control
// characters and blanks before it, tabs and line breaks left out.
std::string schemeOf(std::string_view text) {
    std::string scheme;
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c == ':')
            return scheme;
        if (c == '\t' || c == '\n' || c == '\r' ||
            (scheme.empty() && static_cast<unsigned char>(c) <= ' '))
            continue;
        if (!letter &&
            (scheme.empty() || std::string_view("0123456789+-.").find(c) == std::string_view::npos))
            return {};
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return {};
}

bool isWeb(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

std::string withMark(const char* mark, const std::optional<std::string>& part) {
    return part && !part->empty() ? mark + *part : std::string();
}

TEST(UrlStandard, ReadsEveryWebAddressOfItsTestDataAsBrowsersDo) {
    const json cases = testData();
    ASSERT_TRUE(cases.is_array()) << "no test data at " URL_TEST_DATA;
    std::set<std::string> listedAndRefused;
    for (const json& entry : cases) {
        if (!entry.is_object())
            continue;
        const std::string input = entry.at("input");
        const std::string base = entry.at("base").is_string() ? std::string(entry.at("base")) : "";
        const std::string scheme = schemeOf(input).empty() ? schemeOf(base) : schemeOf(input);
        if (!isWeb(scheme))
            continue;
        SCOPED_TRACE("input " + json(input).dump() + ", base " + json(base).dump());
        const bool fails = entry.value("failure", false);
        std::optional<TWebAddress> read;
        std::string why;
        try {
            read = isWeb(schemeOf(base)) ? ResolveWebAddress(ReadWebAddress(base), input)
                                         : ReadWebAddress(input);
        } catch (const EAddressError& error) {
            why = error.what();
        }
        const auto listed = refusedByChoice().find(input);
        if (fails) {
            EXPECT_FALSE(read) << read->TextWithFragment();
            EXPECT_TRUE(listed == refusedByChoice().end()) << "listed, but browsers refuse it too";
            continue;
        }
        if (!read) {
            EXPECT_TRUE(listed != refusedByChoice().end())
                << "refused (" << why << "), browsers read " << entry.at("href");
            listedAndRefused.insert(input);
            continue;
        }
        EXPECT_TRUE(listed == refusedByChoice().end()) << "listed, but read";
        EXPECT_EQ(read->TextWithFragment(), entry.at("href"));
        EXPECT_EQ(read->Scheme + ":", entry.at("protocol"));
        EXPECT_EQ(read->Username, entry.at("username"));
        EXPECT_EQ(read->Password, entry.at("password"));
        EXPECT_EQ(read->Host, entry.at("hostname"));
        EXPECT_EQ(read->Port, entry.at("port"));
        EXPECT_EQ(read->Path, entry.at("pathname"));
        EXPECT_EQ(withMark("?", read->Query), entry.at("search"));
        EXPECT_EQ(withMark("#", read->Fragment), entry.at("hash"));
    }
    for (const auto& [input, why] : refusedByChoice())
        EXPECT_TRUE(listedAndRefused.contains(input)) << input << " is listed, and not in the data";
}

} // namespace
