#include "site/marker_scan.h"

#include <limits>

#include "site/marker_find.h"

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
    if (marker.size() == 1) {
        return FindCodeUnit(text, marker[0], from);
    }
    return FindLongMarker(text, marker, from);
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
    std::u16string result(text.size(), u'\0');
    char16_t* out = result.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size() || text[i + 1] != u'/') {
            *out++ = text[i];
        }
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}
