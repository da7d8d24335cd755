/*
 * Checks how web addresses are read, normalised and resolved. Tables of literal rows feed
 * parameterised tests, which compare the resulting text or expect EHTTPError. Redirect rows
 * resolve against a base that ParseWebAddress has read first, so typed and redirected addresses
 * are held to the same written form.
 */
#include "check/WebAddress.h"

#include "check/HTTPError.h"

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
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddressSpelling,
    testing::Values(
        Spelling{"http://127.0.0.1:8080/update.txt", "http://127.0.0.1:8080/update.txt", true},
        Spelling{"HTTPS://Example.org", "https://Example.org/", false},
        Spelling{"127.0.0.1:8080/a/../update.txt#part", "http://127.0.0.1:8080/update.txt", true},
        Spelling{"localhost:8080/u.txt?x=1", "http://localhost:8080/u.txt?x=1", false},
        Spelling{"http://[::1]:81/./u.txt", "http://[::1]:81/u.txt", true},
        Spelling{"http://[fe80::1%25eth0]/", "http://[fe80::1%25eth0]/", true},
        Spelling{"http://127.0.0.1.example/", "http://127.0.0.1.example/", false},
        Spelling{"http://300.0.0.1/", "http://300.0.0.1/", false},
        Spelling{"http://user:pw@host/u.txt", "http://user:pw@host/u.txt", false}));

class WebAddressRefused : public testing::TestWithParam<const char*> {};

TEST_P(WebAddressRefused, RaisesSayingWhy) {
    EXPECT_THROW(ParseWebAddress(GetParam()), EHTTPError) << GetParam();
}

// Ports run from 1 to 65535, so 0 and 65536 both fail. "ftp.example.org/u.txt" is refused although
// it has no scheme, unlike "localhost:8080/u.txt" above, which is taken as http.
INSTANTIATE_TEST_SUITE_P(Addresses, WebAddressRefused,
                         testing::Values("", "ftp://127.0.0.1/u.txt", "file:///etc/passwd",
                                         "file:/etc/passwd", "mailto:a@b", "ftp.example.org/u.txt",
                                         "http://127.0.0.1:8o/u.txt", "http://127.0.0.1:0/",
                                         "http://127.0.0.1:65536/", "http:///u.txt",
                                         "http://host name/", "http://[::1/", "http://[xyz]/",
                                         "http://a<b/", "http://h/a b"));

struct Redirect {
    const char* location;
    const char* target;
};

class WebAddressRedirect : public testing::TestWithParam<Redirect> {};

TEST_P(WebAddressRedirect, ResolvesAgainstTheAddressThatSentIt) {
    const TWebAddress base = ParseWebAddress("http://h:81/old/dir/update.txt?v=1");
    EXPECT_EQ(ResolveWebAddress(base, GetParam().location).Text(), GetParam().target);
}

// The base loses its last segment before a relative path is joined: "../new/file.txt" starts from
// /old/dir/, climbs to /old/ and gives /old/new/file.txt. Surplus ".." stop at the root, and an
// empty location gives the base back with its query.
INSTANTIATE_TEST_SUITE_P(Locations, WebAddressRedirect,
                         testing::Values(Redirect{"https://other/x", "https://other/x"},
                                         Redirect{"//other:82/x", "http://other:82/x"},
                                         Redirect{"/new/file.txt", "http://h:81/new/file.txt"},
                                         Redirect{"../new/file.txt",
                                                  "http://h:81/old/new/file.txt"},
                                         Redirect{"file.txt", "http://h:81/old/dir/file.txt"},
                                         Redirect{"?v=2", "http://h:81/old/dir/update.txt?v=2"},
                                         Redirect{"", "http://h:81/old/dir/update.txt?v=1"},
                                         Redirect{"../../../../x#top", "http://h:81/x"}));

TEST(WebAddress, RefusesRedirectsAwayFromTheWeb) {
    const TWebAddress base = ParseWebAddress("http://h/u.txt");
    for (const char* location : {"file:///etc/passwd", "ftp://h/u.txt", "gopher://x/", "a b"})
        EXPECT_THROW(ResolveWebAddress(base, location), EHTTPError) << location;
}

// The name ends where the query starts, so the slash in "?x=/y" does not matter, and %20 is
// decoded to a blank.
TEST(WebAddress, NamesTheFileItFetches) {
    EXPECT_EQ(ParseWebAddress("http://h/dir/update%20file.txt?x=/y").FileName(), "update file.txt");
    EXPECT_EQ(ParseWebAddress("http://h").FileName(), "");
}

} // namespace
