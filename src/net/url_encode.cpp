/*
 * Percent-encodes text one UTF-16 unit at a time: IsCopied decides whether a unit passes as it is,
 * otherwise Utf8OfUnit turns it into one to three bytes, each written as "%" and two uppercase hex
 * digits. Units are never paired, so a character outside the basic plane comes out as two encoded
 * U+FFFD.
 */
#include "net/url_encode.h"

#include <string_view>

namespace {

bool IsCopied(char16_t c) {
    constexpr std::u16string_view kSafe = u" !#%&*+,-./:=?_~";
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           kSafe.find(c) != std::u16string_view::npos;
}

// The UTF-8 form of one code unit on its own; half a surrogate pair becomes U+FFFD, as the
// converter replaces it.
std::string Utf8OfUnit(char16_t c) {
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c < 0xE000) {
        bytes = "\xEF\xBF\xBD";
    } else {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

}  // namespace

// "é" (0xE9) becomes the bytes 0xC3 0xA9 and so "%C3%A9", while a space is copied unchanged.
std::u16string UrlEncode(std::u16string_view text) {
    constexpr std::u16string_view kHex = u"0123456789ABCDEF";
    std::u16string encoded;
    encoded.reserve(text.size());
    for (char16_t c : text) {
        if (IsCopied(c)) {
            encoded += c;
            continue;
        }
        for (char byte : Utf8OfUnit(c)) {
            // char may be signed; without the cast a byte such as 0xC3 would index kHex with a
            // negative number.
            const auto b = static_cast<unsigned char>(byte);
            encoded += u'%';
            encoded += kHex[b >> 4];
            encoded += kHex[b & 0x0F];
        }
    }
    return encoded;
}
