#include "address/WebAddress.h"

#include "address/AddressError.h"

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
    EXPECT_EQ(ParseWebAddress(address.Text()).Text(), address.Text());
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
        Spelling{"http://user:pw@host/u.txt", "http://user:pw@host/u.txt", false},
        Spelling{"  http://h/u.txt  ", "http://h/u.txt", false},
        Spelling{"http://h/my file.txt", "http://h/my%20file.txt", false},
        Spelling{"http://h/über.txt?für=ö", "http://h/%C3%BCber.txt?f%C3%BCr=%C3%B6", false},
        Spelling{"http://h/\"<>\\^`{|}", "http://h/%22%3C%3E%5C%5E%60%7B%7C%7D", false},
        Spelling{"http://h/a%zz%2f%", "http://h/a%25zz%2f%25", false},
        Spelling{"http://h:/x", "http://h/x", false}));

class WebAddressRefused : public testing::TestWithParam<const char*> {};

TEST_P(WebAddressRefused, RaisesSayingWhy) {
    EXPECT_THROW(ParseWebAddress(GetParam()), EAddressError) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Addresses, WebAddressRefused,
                         testing::Values("", "   ", "ftp://127.0.0.1/u.txt", "file:///etc/passwd",
                                         "file:/etc/passwd", "mailto:a@b", "ftp.example.org/u.txt",
                                         "http://127.0.0.1:8o/u.txt", "http://127.0.0.1:0/",
                                         "http://127.0.0.1:65536/", "http:///u.txt",
                                         "http://host name/", "http://[::1/", "http://[xyz]/",
                                         "http://a<b/", "http://h/a\tb", "http://h/a\nb",
                                         "http://exc:.ce4p:/m8", "http://a:b:80/", ":80/u.txt",
                                         "@/u.txt"));

struct Redirect {
    const char* location;
    const char* target;
};

class WebAddressRedirect : public testing::TestWithParam<Redirect> {};

TEST_P(WebAddressRedirect, ResolvesAgainstTheAddressThatSentIt) {
    const TWebAddress base = ParseWebAddress("http://h:81/old/dir/update.txt?v=1");
    EXPECT_EQ(ResolveWebAddress(base, GetParam().location).Text(), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(
    Locations, WebAddressRedirect,
    testing::Values(Redirect{"https://other/x", "https://other/x"},
                    Redirect{"//other:82/x", "http://other:82/x"},
                    Redirect{"/new/file.txt", "http://h:81/new/file.txt"},
                    Redirect{"../new/file.txt", "http://h:81/old/new/file.txt"},
                    Redirect{"file.txt", "http://h:81/old/dir/file.txt"},
                    Redirect{"?v=2", "http://h:81/old/dir/update.txt?v=2"},
                    Redirect{"", "http://h:81/old/dir/update.txt?v=1"},
                    Redirect{"../../../../x#top", "http://h:81/x"},
                    Redirect{"/new file.txt", "http://h:81/new%20file.txt"},
                    Redirect{"/über.txt", "http://h:81/%C3%BCber.txt"},
                    Redirect{"new {1}|^.txt", "http://h:81/old/dir/new%20%7B1%7D%7C%5E.txt"},
                    Redirect{"https://other/ü ber", "https://other/%C3%BC%20ber"}));

TEST(WebAddress, RefusesRedirectsAwayFromTheWeb) {
    const TWebAddress base = ParseWebAddress("http://h/u.txt");
    for (const char* location :
         {"file:///etc/passwd", "ftp://h/u.txt", "gopher://x/", "/a\x01z", "http://[::1/"})
        EXPECT_THROW(ResolveWebAddress(base, location), EAddressError) << location;
}

TEST(WebAddress, NamesTheFileItFetches) {
    EXPECT_EQ(ParseWebAddress("http://h/dir/update%20file.txt?x=/y").FileName(), "update file.txt");
    EXPECT_EQ(ParseWebAddress("http://h/dir/über.txt").FileName(), "über.txt");
    EXPECT_EQ(ParseWebAddress("http://h").FileName(), "");
}

// The record of accepted signatures keeps one form for every way of writing
// an address, which reads back as itself.
TEST(WebAddress, GivesEveryWritingOfAnAddressOneRecordForm) {
    const struct {
        const char* written;
        const char* record;
    } cases[] = {
        {"HTTP://Example.com:80/a/../update.txt", "http://example.com/update.txt"},
        {"http://example.com/update.txt", "http://example.com/update.txt"},
        {"example.com/update.txt", "http://example.com/update.txt"},
        {"http://example.com:0080/./update.txt#latest", "http://example.com/update.txt"},
        {"https://EXAMPLE.com:443/x/./y/../update.txt", "https://example.com/x/update.txt"},
        {"https://example.com:80/update.txt", "https://example.com:80/update.txt"},
        {"http://example.com:8080/update.txt", "http://example.com:8080/update.txt"},
        {"http://example.com", "http://example.com/"},
        {"http://example.com:/", "http://example.com/"},
        {"http://example.com/../../update.txt", "http://example.com/update.txt"},
        {"http://example.com/%7Euser/%2e%2E/a%2fb?v=%7e1", "http://example.com/a%2Fb?v=~1"},
        {"http://example.com/Update.TXT?Q=A", "http://example.com/Update.TXT?Q=A"},
        {"http://[::1]:80/update.txt", "http://[::1]/update.txt"},
        {"http://[FE80::1]:8080/update.txt", "http://[fe80::1]:8080/update.txt"},
        {"http://user:secret@Example.com/update.txt", "http://example.com/update.txt"},
        {"http://example.com/my update.txt", "http://example.com/my%20update.txt"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ParseWebAddress(row.written).RecordForm(), row.record) << row.written;
        EXPECT_EQ(ParseWebAddress(row.record).RecordForm(), row.record) << row.written;
    }
}

} // namespace
