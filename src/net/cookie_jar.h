#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "net/response_head_parser.h"

// The cookies one client collected along its redirect hops. Each is kept for the server (host and
// port) that set it and goes back to that server only.
class CookieJar {
public:
    struct Cookie {
        std::string value;      // the Set-Cookie value exactly as received
        std::u16string origin;  // host and port of the server that set it
    };

    // Keeps every header named exactly "Set-Cookie" of the response that came from url, in order.
    void Collect(const HeaderList& headers, std::u16string_view url);
    // The values of the cookies that the server at origin set, in the order they came.
    std::vector<std::string> ValuesFor(std::u16string_view origin) const;
    const std::vector<Cookie>& Cookies() const { return cookies_; }

private:
    std::vector<Cookie> cookies_;
};
