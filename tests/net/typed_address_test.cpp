/*
 * Checks the two parsers of addresses typed by a user, ParseSite and ParseProxy, which answer
 * either a TypedAddress in its kept form or the one AddressFault that explains the refusal. Both
 * have the same signature, so ExpectKept and ExpectRefused take the parser as an argument and run
 * a list of cases through it. Texts pass through Narrow on the way to a trace or a comparison, so
 * that failures print readably.
 */
#include "net/typed_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Narrow(std::u16string_view text) {
    std::string narrow;
    for (char16_t c : text) {
        // Each UTF-16 unit outside ASCII becomes one question mark, so different Chinese
        // characters look alike here. The expected kept forms are plain ASCII without a question
        // mark, so a stray character in a result still shows up as a difference.
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return narrow;
}

// The views point at string literals, which live as long as the program, so the cases can be
// passed around without copying the text.
struct Accepted {
    std::u16string_view typed;
    std::u16string_view kept;
};

struct Refused {
    std::u16string_view typed;
    AddressFault fault;
};

using Parse = std::variant<TypedAddress, AddressFault> (*)(std::u16string_view);

// A failed ASSERT returns from this helper only: its remaining cases are dropped, but the calling
// test goes on to its next statement.
void ExpectKept(Parse parse, std::initializer_list<Accepted> cases) {
    for (const Accepted& c : cases) {
        SCOPED_TRACE(Narrow(c.typed));
        const auto parsed = parse(c.typed);
        // This has to come before std::get, which throws when the variant holds the other
        // alternative.
        ASSERT_TRUE(std::holds_alternative<TypedAddress>(parsed));
        EXPECT_EQ(Narrow(std::get<TypedAddress>(parsed).Text()), Narrow(c.kept));
    }
}

void ExpectRefused(Parse parse, std::initializer_list<Refused> cases) {
    for (const Refused& c : cases) {
        SCOPED_TRACE(Narrow(c.typed));
        const auto parsed = parse(c.typed);
        ASSERT_TRUE(std::holds_alternative<AddressFault>(parsed));
        // One input may break several rules, so the exact fault is compared, which pins down which
        // rule is reported.
        EXPECT_EQ(std::get<AddressFault>(parsed), c.fault);
    }
}

// The kept form drops outer blanks and a closing slash and lowers the case of scheme and host. A
// port goes only when it is the scheme's own: 80 is dropped after http but kept after https.
TEST(TypedAddressTest, SiteAddressesAreKeptInOneForm) {
    ExpectKept(TypedAddress::ParseSite,
               {
                   {u"http://127.0.0.1:9180", u"http://127.0.0.1:9180"},
                   {u"  https://Forum.Example.ORG/ \t", u"https://forum.example.org"},
                   {u"HTTP://h", u"http://h"},
                   {u"http://h:80", u"http://h"},
                   {u"https://h:443", u"https://h"},
                   {u"https://h:80", u"https://h:80"},
                   {u"http://[::1]:8080", u"http://[::1]:8080"},
                   {u"http://[::ffff:127.0.0.1]", u"http://[::ffff:127.0.0.1]"},
                   {u"http://a-b.c9.d", u"http://a-b.c9.d"},
               });
}

TEST(TypedAddressTest, MalformedSiteAddressesSayWhatIsWrong) {
    ExpectRefused(TypedAddress::ParseSite, {
                                               {u"", AddressFault::Empty},
                                               {u" \t ", AddressFault::Empty},
                                               {u"http://exa mple.org", AddressFault::Character},
                                               {u"http://h\x7F", AddressFault::Character},
                                               {u"http://h\u3000", AddressFault::Character},
                                               {u"http://h\u00A0x", AddressFault::Character},
                                               {u"example.org", AddressFault::Scheme},
                                               {u"ftp://example.org", AddressFault::Scheme},
                                               {u"socks5://h:1080", AddressFault::Scheme},
                                               {u"://h", AddressFault::Scheme},
                                               {u"http://", AddressFault::Host},
                                               {u"http:///x", AddressFault::Host},
                                               {u"http://:8080", AddressFault::Host},
                                               {u"http://a..b", AddressFault::Host},
                                               {u"http://-a.b", AddressFault::Host},
                                               {u"http://a_b.c", AddressFault::Host},
                                               {u"http://论坛.cn", AddressFault::Host},
                                               {u"http://256.1.1.1", AddressFault::Host},
                                               {u"http://1.2.3", AddressFault::Host},
                                               {u"http://[::1", AddressFault::Host},
                                               {u"http://[zz::1]", AddressFault::Host},
                                               {u"http://h:", AddressFault::Port},
                                               {u"http://h:0", AddressFault::Port},
                                               {u"http://h:65536", AddressFault::Port},
                                               {u"http://h:8o", AddressFault::Port},
                                               {u"http://h:123456", AddressFault::Port},
                                               {u"http://h/photo", AddressFault::Path},
                                               {u"http://h?x=1", AddressFault::Path},
                                               {u"http://h#top", AddressFault::Path},
                                               {u"http://user:pw@h", AddressFault::UserInfo},
                                           });
}

TEST(TypedAddressTest, ProxiesTakeTheirSchemesAndCredentials) {
    // Proxies accept http, socks5 and socks5h, where a site takes http and https.
    ExpectKept(TypedAddress::ParseProxy,
               {
                   {u"http://127.0.0.1:8888", u"http://127.0.0.1:8888"},
                   {u"socks5://localhost:1080/", u"socks5://localhost:1080"},
                   {u"SOCKS5H://proxy", u"socks5h://proxy"},
                   // a proxy's port is kept even where it is the scheme's own
                   {u"http://proxy:80", u"http://proxy:80"},
               });
    // An @ is refused even with nothing before it, and a second one changes nothing: the fault is
    // UserInfo, not Host. In proxy:3128 the name before the colon doesn't count as a scheme.
    ExpectRefused(TypedAddress::ParseProxy, {
                                                {u"https://proxy:443", AddressFault::Scheme},
                                                {u"socks4://proxy:1080", AddressFault::Scheme},
                                                {u"proxy:3128", AddressFault::Scheme},
                                                {u"http://user:pw@proxy", AddressFault::UserInfo},
                                                {u"http://@proxy", AddressFault::UserInfo},
                                                {u"http://a@b@proxy", AddressFault::UserInfo},
                                                {u"http://proxy:3128/path", AddressFault::Path},
                                                {u"socks5://proxy:99999", AddressFault::Port},
                                            });
}

}  // namespace
