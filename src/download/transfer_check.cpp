/*
 * Measures the body a client holds against the length its response announced. FindHeader gives an
 * empty string for a header that did not come, and DecimalOf reads that as 0, so a response
 * without a length passes with any body, even an empty one.
 */
#include "download/transfer_check.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "net/http_client.h"

namespace {

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Leading blanks, an optional sign, digits to the first non-digit; none give 0.
std::int64_t DecimalOf(std::string_view text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos) {
        return 0;
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    // The bound is tested before the multiplication, so value * 10 + 9 still fits; the remaining
    // digits of a longer number are dropped.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' &&
           value < std::numeric_limits<std::int64_t>::max() / 10;
         ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

bool IsCompleteTransfer(const HttpClient& client) {
    const std::string_view encoding = Trim(client.FindHeader("Content-Encoding"));
    if (encoding == "gzip" || encoding == "deflate") {
        return true;
    }
    const auto received = static_cast<std::int64_t>(client.Body().size());
    // More than announced also passes: for a length of 100, bodies of 100 and 120 bytes pass and
    // one of 99 fails.
    return received >= DecimalOf(client.FindHeader("Content-Length"));
}
