// One redirect hop without a socket: the Set-Cookie values of the response are collected for the
// server that sent them, and the Location is resolved. A cookie never goes to another server, and
// a Location starting with "/" stays on the server that sent it.
//   input lines: the hop's address, the Location value, then header lines "name:value"
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "net/cookie_jar.h"
#include "net/http_address.h"
#include "net/resolve_location.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes.find('\n', start);
        lines.push_back(bytes.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

std::u16string OriginOf(std::u16string_view url) {
    const std::optional<HttpAddress> address = HttpAddress::Parse(url);
    return address ? address->Origin() : std::u16string();
}

bool HasWhiteSpace(std::u16string_view text) {
    return text.find_first_of(u" \t\r\n\v\f") != std::u16string_view::npos;
}

// The Location as the client reads it: GBK, blanks trimmed; ASCII checks only need the bytes.
std::string_view TrimmedAscii(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> lines = Lines(fuzz_input::Bytes(data, size));
    if (lines.size() < 2) {
        return 0;
    }
    const std::u16string hop = fuzz_input::Utf8Text(lines[0]);
    const std::string_view location = lines[1];
    HeaderList headers;
    std::vector<std::string> setCookies;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::size_t colon = lines[i].find(':');
        const std::string name(lines[i].substr(0, colon));
        const std::string value(colon == std::string_view::npos ? "" : lines[i].substr(colon + 1));
        headers.emplace_back(name, value);
        if (name == "Set-Cookie") {
            setCookies.push_back(value);
        }
    }

    CookieJar jar;
    jar.Collect(headers, hop);
    const std::u16string hopOrigin = OriginOf(hop);
    Check(jar.Cookies().size() == setCookies.size());
    for (std::size_t i = 0; i < setCookies.size(); ++i) {
        Check(jar.Cookies()[i].value == setCookies[i]);
        Check(jar.Cookies()[i].origin == hopOrigin);
    }
    Check(jar.ValuesFor(hopOrigin) == setCookies);

    const std::u16string next = ResolveLocation(hop, location);
    const std::u16string nextOrigin = OriginOf(next);
    if (nextOrigin != hopOrigin) {
        Check(jar.ValuesFor(nextOrigin).empty());
    }
    const std::string_view target = TrimmedAscii(location);
    const bool hopIsPlain =
        hop.starts_with(u"http://") && !HasWhiteSpace(hop) && !hopOrigin.empty();
    if (!target.empty() && target.front() == '/' && hopIsPlain) {
        Check(nextOrigin == hopOrigin);
    }
    return 0;
}
