/*
 * Keeps cookies in order of arrival, each tagged with the origin of its URL, and selects them by
 * comparing that text. Nothing is replaced, so a cookie set twice is returned twice.
 */
#include "net/cookie_jar.h"

#include <optional>

#include "net/http_address.h"

void CookieJar::Collect(const HeaderList& headers, std::u16string_view url) {
    const std::optional<HttpAddress> address = HttpAddress::Parse(url);
    // An origin built from a parsed address contains at least a colon and a port, so the empty one
    // matches no server.
    const std::u16string origin = address ? address->Origin() : std::u16string();
    for (const auto& [name, value] : headers) {
        if (name == "Set-Cookie") {
            cookies_.push_back(Cookie{value, origin});
        }
    }
}

std::vector<std::string> CookieJar::ValuesFor(std::u16string_view origin) const {
    std::vector<std::string> values;
    for (const Cookie& cookie : cookies_) {
        if (cookie.origin == origin) {
            values.push_back(cookie.value);
        }
    }
    return values;
}
