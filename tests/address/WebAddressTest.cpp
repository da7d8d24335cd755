#include "address/WebAddress.h"

#include "address/AddressError.h"
#include "tests/check/DownloadAddresses.h"

#include <gtest/gtest.h>

namespace {

struct Spelling {
    const char* written;
    const char* fetched;
    bool numericHost;
};

class WebAddressSpelling : public testing::TestWithParam<Spelling> {};

TEST_P(WebAddressSpelling, IsFetchedInOneSpelling) {
    const TWebAddress address = ParseWebAddress(GetParam().written);
    EXPECT_EQ(address.Text(), GetParam().fetched);
    EXPECT_EQ(address.NumericHost(), GetParam().numericHost);
    EXPECT_EQ(ParseWebAddress(address.TextWithFragment()), address);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddressSpelling,
    testing::Values(
        Spelling{"http://127.0.0.1:8080/update.txt", "http://127.0.0.1:8080/update.txt", true},
        Spelling{"HTTPS://Example.ORG", "https://example.org/", false},
        Spelling{"127.0.0.1:8080/a/../update.txt#part", "http://127.0.0.1:8080/update.txt", true},
        Spelling{"localhost:8080/u.txt?x=1", "http://localhost:8080/u.txt?x=1", false},
        Spelling{"http://[::1]:81/./u.txt", "http://[::1]:81/u.txt", true},
        Spelling{"http://127.0.0.1.example/", "http://127.0.0.1.example/", false},
        Spelling{"http://user:pw@host/u.txt", "http://user:pw@host/u.txt", false},
        Spelling{"  http://h/u.txt  ", "http://h/u.txt", false},
        Spelling{"http://h/my file.txt", "http://h/my%20file.txt", false},
        Spelling{"http://h/über.txt?für=ö", "http://h/%C3%BCber.txt?f%C3%BCr=%C3%B6", false},
        Spelling{"http://h:/x", "http://h/x", false},
        // Tabs and line breaks anywhere are dropped, and control characters
        // and blanks around the address.
        Spelling{"ht\ttp://ho\nst/a\r\nb", "http://host/ab", false},
        Spelling{"\x01\x1f http://h/u.txt\x7f \x1f", "http://h/u.txt%7F", false},
        // A backslash is a slash, and the slashes after the scheme any number.
        Spelling{"http:\\\\h\\a\\b.txt", "http://h/a/b.txt", false},
        Spelling{"http:/h/x", "http://h/x", false}, Spelling{"http:h/x", "http://h/x", false},
        Spelling{"http:///h/x", "http://h/x", false},
        // Browsers go to the host before the backslash; the rest is the path.
        Spelling{"http://evil.example\\@good.example/", "http://evil.example/@good.example/",
                 false},
        // The last "@" ends the user name and password, the first ":" in them
        // parts the two.
        Spelling{"http://a:b@c:d@h/", "http://a:b%40c%3Ad@h/", false},
        Spelling{"http://user:@h/", "http://user@h/", false},
        Spelling{"http://:@h/", "http://h/", false},
        Spelling{"http://:pw@h/", "http://:pw@h/", false},
        // Escapes in the host are decoded; the host then read as any other.
        Spelling{"http://ho%41st/", "http://hoast/", false},
        Spelling{"http://%31%32%37.0.0.1/", "http://127.0.0.1/", true},
        // IPv4 addresses in every form resolvers read.
        Spelling{"http://0x7f.1/", "http://127.0.0.1/", true},
        Spelling{"http://2130706433/", "http://127.0.0.1/", true},
        Spelling{"http://0177.0.0.1/", "http://127.0.0.1/", true},
        Spelling{"http://127.1./", "http://127.0.0.1/", true},
        Spelling{"http://0x.0x.0/", "http://0.0.0.0/", true},
        Spelling{"http://foo.09../", "http://foo.09../", false},
        // IPv6 addresses in their one spelling.
        Spelling{"http://[0:0:0:0:0:0:0:1]/", "http://[::1]/", true},
        Spelling{"http://[2001:DB8:0:0:1:0:0:1]/", "http://[2001:db8::1:0:0:1]/", true},
        Spelling{"http://[1:0:0:2:0:0:0:3]/", "http://[1:0:0:2::3]/", true},
        Spelling{"http://[::ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/", true},
        Spelling{"http://[1:2:3:4:5:6:7::]/", "http://[1:2:3:4:5:6:7:0]/", true},
        // Ports: leading zeros dropped, the default too.
        Spelling{"http://h:0080/", "http://h/", false},
        Spelling{"http://h:08080/", "http://h:8080/", false},
        Spelling{"https://h:443/", "https://h/", false},
        Spelling{"https://h:80/", "https://h:80/", false},
        // Dot segments, escaped or not, resolved.
        Spelling{"http://h/a/%2e%2E/b", "http://h/b", false},
        Spelling{"http://h/a/.%2e/b/%2e/c", "http://h/b/c", false},
        Spelling{"http://h/a/..%2fb/%2e%2e%2e", "http://h/a/..%2fb/%2e%2e%2e", false},
        // Each part encoded with its own set; escapes and a "%" that begins
        // none kept as they are.
        Spelling{"http://h/\"<>^`{|}'", "http://h/%22%3C%3E%5E%60%7B|%7D'", false},
        Spelling{"http://h/?\"<>^`{|}'", "http://h/?%22%3C%3E^`{|}%27", false},
        Spelling{"http://a b:\"`^|@h/", "http://a%20b:%22%60%5E%7C@h/", false},
        Spelling{"http://h/a%zz%2f%", "http://h/a%zz%2f%", false},
        Spelling{"http://h/a\x01\x7f", "http://h/a%01%7F", false}));

TEST(WebAddress, EncodesTheFragmentWithItsOwnSet) {
    const TWebAddress address = ParseWebAddress("http://h/x#a b\"<>`#^{|}");
    EXPECT_EQ(address.Fragment, "a%20b%22%3C%3E%60#^{|}");
    EXPECT_EQ(address.TextWithFragment(), "http://h/x#a%20b%22%3C%3E%60#^{|}");
    EXPECT_EQ(ParseWebAddress("http://h/x#").TextWithFragment(), "http://h/x#");
    EXPECT_EQ(ParseWebAddress("http://h/x?").Text(), "http://h/x?");
}

class WebAddressRefused : public testing::TestWithParam<const char*> {};

TEST_P(WebAddressRefused, RaisesSayingWhy) {
    EXPECT_THROW(ParseWebAddress(GetParam()), EAddressError) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddressRefused,
    testing::Values("", "   ", "ftp://127.0.0.1/u.txt", "file:///etc/passwd", "file:/etc/passwd",
                    "mailto:a@b", "ftp.example.org/u.txt", "http://127.0.0.1:8o/u.txt",
                    "http://127.0.0.1:0/", "http://127.0.0.1:65536/",
                    "http://h:99999999999999999999/", "http://", "http:///", "http://host name/",
                    "http://[::1/", "http://[xyz]/", "http://a<b/", "http://exc:.ce4p:/m8",
                    "http://a:b:80/", ":80/u.txt", "@/u.txt", "http://user@/x", "http://a^b/",
                    // Escapes that decode to what no host holds.
                    "http://ho%2Fst/", "http://ho%00st/", "http://ho%25st/", "http://h%C3/",
                    // Numbers no IPv4 address has, and a name that ends in one.
                    "http://300.0.0.1/", "http://1.2.3.4.5/", "http://0x100.1/",
                    "http://4294967296/", "http://1.2.3.08/", "http://foo.09/", "http://foo.0x4/",
                    // IPv6 addresses that are none, a zone included.
                    "http://[::1::]/", "http://[1:2:3:4:5:6:7:8:9]/", "http://[::1%25eth0]/",
                    "http://[::1.2.3.04]/", "http://[::256.0.0.1]/", "http://[1:2:3:4:5:6:7]/"));

struct Redirect {
    const char* location;
    const char* target;
};

class WebAddressRedirect : public testing::TestWithParam<Redirect> {};

TEST_P(WebAddressRedirect, ResolvesAgainstTheAddressThatSentIt) {
    const TWebAddress base = ParseWebAddress("http://u:p@h:81/old/dir/update.txt?v=1");
    EXPECT_EQ(ResolveWebAddress(base, GetParam().location).Text(), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(
    Locations, WebAddressRedirect,
    testing::Values(Redirect{"https://other/x", "https://other/x"},
                    Redirect{"//other:82/x", "http://other:82/x"},
                    Redirect{"\\\\other\\x", "http://other/x"},
                    Redirect{"/new/file.txt", "http://u:p@h:81/new/file.txt"},
                    Redirect{"../new/file.txt", "http://u:p@h:81/old/new/file.txt"},
                    Redirect{"file.txt", "http://u:p@h:81/old/dir/file.txt"},
                    Redirect{"?v=2", "http://u:p@h:81/old/dir/update.txt?v=2"},
                    Redirect{"", "http://u:p@h:81/old/dir/update.txt?v=1"},
                    Redirect{"../../../../x#top", "http://u:p@h:81/x"},
                    Redirect{"/a/%2e%2e/b", "http://u:p@h:81/b"},
                    Redirect{"/new file.txt", "http://u:p@h:81/new%20file.txt"},
                    Redirect{"/über.txt", "http://u:p@h:81/%C3%BCber.txt"},
                    Redirect{"new {1}|^.txt", "http://u:p@h:81/old/dir/new%20%7B1%7D|%5E.txt"},
                    Redirect{"https://other/ü ber", "https://other/%C3%BC%20ber"},
                    // "http:" and nothing else, or "http:" and a path, is
                    // relative to an http address; "https:" names a host.
                    Redirect{"http:", "http://u:p@h:81/old/dir/update.txt?v=1"},
                    Redirect{"http:x", "http://u:p@h:81/old/dir/x"},
                    Redirect{"http:/x", "http://u:p@h:81/x"}, Redirect{"https:x", "https://x/"},
                    Redirect{"https:/x/y", "https://x/y"},
                    Redirect{"\t /a\nb ", "http://u:p@h:81/ab"}));

TEST(WebAddress, KeepsTheFragmentOfTheAddressThatSentARedirectWithoutOne) {
    const TWebAddress base = ParseWebAddress("http://h/u.txt#latest");
    EXPECT_EQ(ResolveWebAddress(base, "/v.txt").TextWithFragment(), "http://h/v.txt#latest");
    EXPECT_EQ(ResolveWebAddress(base, "/v.txt#").TextWithFragment(), "http://h/v.txt#");
}

TEST(WebAddress, RefusesRedirectsAwayFromTheWeb) {
    const TWebAddress base = ParseWebAddress("http://h/u.txt");
    for (const char* location : {"file:///etc/passwd", "ftp://h/u.txt", "gopher://x/",
                                 "localhost:8080/x", "http://[::1/", "https:", "//"})
        EXPECT_THROW(ResolveWebAddress(base, location), EAddressError) << location;
}

TEST(WebAddress, NamesTheFileItFetches) {
    EXPECT_EQ(ParseWebAddress("http://h/dir/update%20file.txt?x=/y").FileName(), "update file.txt");
    EXPECT_EQ(ParseWebAddress("http://h/dir/über.txt").FileName(), "über.txt");
    EXPECT_EQ(ParseWebAddress("http://h/a/%2e%2e/b.txt").FileName(), "b.txt");
    EXPECT_EQ(ParseWebAddress("http://h").FileName(), "");
}

TEST(WebAddress, GivesTheServerTheUserAndPasswordDecoded) {
    const TWebAddress address = ParseWebAddress("http://up%40dates:p@ss w%C3%B6rd@h/");
    EXPECT_EQ(address.Credentials(), "up@dates:p@ss wörd");
    EXPECT_EQ(ParseWebAddress("http://user@h/").Credentials(), "user:");
    EXPECT_FALSE(ParseWebAddress("http://:@h/").HasCredentials());
}

// The log, the mark of the web and the record of accepted signatures all show
// an address as this: what is fetched, without the user name and password. It
// reads back as an address shown alike, and two addresses browsers fetch
// differently are shown differently.
TEST(WebAddress, ShowsWhatIsFetchedWithoutUserOrPassword) {
    const struct {
        const char* written;
        const char* shown;
    } cases[] = {
        {"HTTP://Example.com:80/a/../update.txt", "http://example.com/update.txt"},
        {"http://example.com/update.txt", "http://example.com/update.txt"},
        {"example.com/update.txt", "http://example.com/update.txt"},
        {"http://example.com:0080/./update.txt#latest", "http://example.com/update.txt"},
        {"https://EXAMPLE.com:443/x/./y/../update.txt", "https://example.com/x/update.txt"},
        {"https://example.com:80/update.txt", "https://example.com:80/update.txt"},
        {"http://example.com:8080/update.txt", "http://example.com:8080/update.txt"},
        {"http://example.com", "http://example.com/"},
        {"http://example.com/../../update.txt", "http://example.com/update.txt"},
        {"http://example.com/a/%2e%2E/update.txt", "http://example.com/update.txt"},
        {"http://example.com/%7Euser/a%2fb?v=%7e1", "http://example.com/%7Euser/a%2fb?v=%7e1"},
        {"http://example.com/~user/a%2Fb?v=~1", "http://example.com/~user/a%2Fb?v=~1"},
        {"http://example.com/Update.TXT?Q=A", "http://example.com/Update.TXT?Q=A"},
        {"http://[::1]:80/update.txt", "http://[::1]/update.txt"},
        {"http://[FE80::1]:8080/update.txt", "http://[fe80::1]:8080/update.txt"},
        {"http://0x7f.1/update.txt", "http://127.0.0.1/update.txt"},
        {"http://user:secret@Example.com/update.txt", "http://example.com/update.txt"},
        {"http://example.com/my update.txt", "http://example.com/my%20update.txt"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ParseWebAddress(row.written).Shown(), row.shown) << row.written;
        EXPECT_EQ(ParseWebAddress(row.shown).Shown(), row.shown) << row.written;
    }
}

// The address rows that every desktop's window runs, decided by the program's
// own reading before any desktop's opener sees them.
class DownloadAddressTable : public testing::TestWithParam<DownloadAddressCase> {};

TEST_P(DownloadAddressTable, IsTheOneEveryOpenerHandsOn) {
    const DownloadAddressCase& row = GetParam();
    const std::optional<TWebAddress> address = DownloadAddress(row.field);
    EXPECT_EQ(address ? std::optional(address->TextWithFragment()) : std::nullopt, row.opened);
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadAddressTable, testing::ValuesIn(DownloadAddressCases()),
                         [](const testing::TestParamInfo<DownloadAddressCase>& info) {
                             std::string words;
                             for (const char c : info.param.name)
                                 words += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return words;
                         });

} // namespace
