/*
 * Checks how HttpAddress::Parse splits a URL into host line, host, port and path, and when it
 * gives nothing. The table covers default and unusable ports, bracketed IPv6 hosts and stray white
 * space; the second test covers URLs left without a host.
 */
#include "net/http_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Cuts each UTF-16 unit down to a char for readable failure output, which suits the ASCII texts
// used here.
std::string Narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

// hostLine keeps the port as written while host loses port and brackets; port 0 marks one that is
// unusable, such as 65536 or 8a.
struct AddressCase {
    std::u16string_view url;
    std::u16string_view hostLine;
    std::u16string_view host;
    int port;
    std::u16string_view path;
};

TEST(HttpAddressTest, PartsOfAnAddress) {
    const AddressCase cases[] = {
        {u"http://h/a/b.jpg?x=1", u"h", u"h", 80, u"/a/b.jpg?x=1"},
        {u"http://127.0.0.1:8080/x", u"127.0.0.1:8080", u"127.0.0.1", 8080, u"/x"},
        {u"http://host", u"host", u"host", 80, u"/"},
        {u"http://host:65536/", u"host:65536", u"host", 0, u"/"},
        {u"http://host:8a/", u"host:8a", u"host", 0, u"/"},
        {u"http://host:/", u"host:", u"host", 0, u"/"},
        {u"http://[::1]:81/p", u"[::1]:81", u"::1", 81, u"/p"},
        {u"http://[::1]/p", u"[::1]", u"::1", 80, u"/p"},
        // blanks become "+" everywhere, the other white space is trimmed from the ends
        {u"\t\r\nhttp://h/a b \n", u"h", u"h", 80, u"/a+b+"},
        // a leading blank is kept, and counts among the seven characters dropped
        {u" http:/h/a", u"h", u"h", 80, u"/a"},
        {u"http://h o:1 2/x", u"h+o:1+2", u"h+o", 0, u"/x"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(Narrow(c.url));
        const std::optional<HttpAddress> address = HttpAddress::Parse(c.url);
        ASSERT_TRUE(address.has_value());
        EXPECT_EQ(Narrow(address->hostLine), Narrow(c.hostLine));
        EXPECT_EQ(Narrow(address->host), Narrow(c.host));
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(Narrow(address->path), Narrow(c.path));
    }
}

TEST(HttpAddressTest, AddressWithoutAHostGivesNothing) {
    // In the last URL the leading blank counts among the seven characters dropped, leaving "/h/a"
    // and so an empty host.
    for (std::u16string_view url :
         {u"", u"http://", u" \t", u"http:///path", u"\nhttp://\r", u" http://h/a"}) {
        SCOPED_TRACE(Narrow(url));
        EXPECT_FALSE(HttpAddress::Parse(url).has_value());
    }
}

}  // namespace
