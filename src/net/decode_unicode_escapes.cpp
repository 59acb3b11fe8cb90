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

char16_t EscapedUnit(const char16_t* hex) {
    const unsigned high = (HexValue(hex[0]) << 4) + HexValue(hex[1]);
    const unsigned low = (HexValue(hex[2]) << 4) + HexValue(hex[3]);
    return static_cast<char16_t>(((high & 0xFF) << 8) | (low & 0xFF));
}

}  // namespace

std::u16string DecodeUnicodeEscapes(std::u16string_view text) {
    text = text.substr(0, kMaxUnits);
    // decoded on the stack, as it is never longer than the text: the string is then allocated
    // once at its own size, or not at all when it is short
    char16_t decoded[kMaxUnits];
    char16_t* out = decoded;
    const char16_t* in = text.data();
    const char16_t* const end = in + text.size();
    while (in != end) {
        if (*in != u'\\') {
            *out++ = *in++;
        } else if (end - in == 1) {
            break;
        } else if (in[1] == u'u' && end - in >= 6) {
            *out++ = EscapedUnit(in + 2);
            in += 6;
        } else {
            *out++ = static_cast<char16_t>(in[1] & 0xFF);
            in += 2;
        }
    }
    return std::u16string(decoded, out);
}
