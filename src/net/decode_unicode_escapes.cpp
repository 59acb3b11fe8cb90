#include "net/decode_unicode_escapes.h"

namespace {

constexpr std::size_t kMaxUnits = 200;

// Hex digits are not validated: the value comes from the character's low byte alone.
unsigned HexValue(char16_t c) {
    const unsigned low = c & 0xFF;
    if (low >= 'a') {
        return low - 0x57;
    }
    if (low >= 'A') {
        return low - 0x37;
    }
    return low - 0x30;
}

}  // namespace

std::u16string DecodeUnicodeEscapes(std::u16string_view text) {
    text = text.substr(0, kMaxUnits);
    std::u16string decoded;
    decoded.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != u'\\') {
            decoded += text[i++];
            continue;
        }
        if (i + 1 == text.size()) {
            break;
        }
        if (text[i + 1] == u'u' && i + 6 <= text.size()) {
            const unsigned high = (HexValue(text[i + 2]) << 4) + HexValue(text[i + 3]);
            const unsigned low = (HexValue(text[i + 4]) << 4) + HexValue(text[i + 5]);
            decoded += static_cast<char16_t>(((high & 0xFF) << 8) | (low & 0xFF));
            i += 6;
        } else {
            decoded += static_cast<char16_t>(text[i + 1] & 0xFF);
            i += 2;
        }
    }
    return decoded;
}
