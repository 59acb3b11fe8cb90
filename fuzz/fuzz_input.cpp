/*
 * Turns raw fuzzer bytes into the text forms the targets feed to the code under test. Bytes gives
 * a view that the two decoders take: Utf8Text substitutes U+FFFD for what it rejects, while
 * Utf16Units pairs bytes without judging them. Split then cuts decoded text into fields. Nothing
 * is kept between calls, so the same input always gives the same text.
 */
#include "fuzz_input.h"

namespace fuzz_input {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

void AppendCodePoint(std::u16string& text, char32_t codePoint) {
    if (codePoint < 0x10000) {
        text += static_cast<char16_t>(codePoint);
        return;
    }
    // Above U+FFFF a surrogate pair is needed. U+1F600 leaves 0xF600: the upper bits 0x3D give
    // D83D, the lower ten 0x200 give DE00.
    codePoint -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
    text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
}

}  // namespace

// No copy is made, so the view is valid only as long as the caller's data.
std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

std::u16string Utf8Text(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and
        // leads above 0xF4 would pass U+10FFFF.
        if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4)) {
            text += kReplacement;
            ++i;
            continue;
        }
        if (i + length > bytes.size()) {
            text += kReplacement;
            ++i;
            continue;
        }
        // The shift masks off the length bits of the lead: for length 3 the mask is 0x0F, so E4 B8
        // AD starts with 4 and ends as U+4E2D.
        char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = valid && IsContinuation(next);
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (!valid || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
            text += kReplacement;
            // Only the lead is skipped, so the bytes after it are tried again as leads and valid
            // text following a broken sequence survives.
            ++i;
            continue;
        }
        AppendCodePoint(text, codePoint);
        i += length;
    }
    return text;
}

std::u16string Utf16Units(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<char16_t>(low | (high << 8));
    }
    return text;
}

std::vector<std::u16string> Split(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(
            text.substr(start, end == std::u16string_view::npos ? end : end - start));
        // The last part is added before returning, so empty text gives one empty part and a
        // trailing separator gives an empty last one.
        if (end == std::u16string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

}  // namespace fuzz_input
