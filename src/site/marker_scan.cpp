#include "site/marker_scan.h"

#include <cstring>
#include <limits>

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

}  // namespace

std::size_t FindMarker(std::u16string_view text, std::u16string_view marker, std::size_t from) {
    if (from > text.size() || marker.size() > text.size() - from) {
        return kNotFound;
    }
    if (marker.empty()) {
        return from;
    }
    // memmem over the UTF-16 bytes is the fastest search the C library has; a match that
    // straddles two code units is skipped and the search goes on one byte later.
    const char* base = reinterpret_cast<const char*>(text.data());
    const std::size_t endByte = text.size() * sizeof(char16_t);
    const std::size_t markerBytes = marker.size() * sizeof(char16_t);
    std::size_t at = from * sizeof(char16_t);
    while (at + markerBytes <= endByte) {
        const void* hit = memmem(base + at, endByte - at, marker.data(), markerBytes);
        if (hit == nullptr) {
            return kNotFound;
        }
        const auto offset = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
        if (offset % sizeof(char16_t) == 0) {
            return offset / sizeof(char16_t);
        }
        at = offset + 1;
    }
    return kNotFound;
}

std::u16string_view Piece(std::u16string_view text, std::size_t a, std::size_t b) {
    if (a >= text.size() || b <= a) {
        return {};
    }
    return text.substr(a, b - a);
}

std::int32_t ReadNumber(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (value < kLimit) {
            value = value * 10 + (text[i] - u'0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::u16string UnescapeSlashes(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'/') {
            continue;
        }
        result.push_back(text[i]);
    }
    return result;
}
