/*
 * Searches page text for markers and turns the spans between them into values. FindMarker checks
 * the range once and hands one-unit and longer markers to separate searches, whose preconditions
 * it thereby meets; Piece accepts its results, kNotFound included. UnescapeSlashes picks a vector
 * loop or a plain one by what the processor supports, and both give the same text.
 */
#include "site/marker_scan.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "site/marker_find.h"

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Drops a backslash only when the very next unit is a slash, so of two backslashes before a slash
// the first stays. The result starts at full length, since the text can only shrink, and is cut at
// the end.
std::u16string UnescapeSlashesPlain(std::u16string_view text) {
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

#if defined(__x86_64__)

#define VANTREL_COMPRESS __attribute__((target("avx512f,avx512bw,avx512vbmi2")))

constexpr std::size_t kLanes = 32;

// The mask of a vector's first count places, count at most 32.
__mmask32 FirstPlaces(std::size_t count) {
    // Shifting a 32-bit value by 32 is undefined, so a full vector gets its mask separately; a
    // count of 3 gives binary 111.
    return static_cast<__mmask32>(count == kLanes ? ~0u : (1u << count) - 1);
}

// 32 code units a step: the units to keep are packed together in one instruction and stored at
// once, where a unit at a time mispredicts a branch at every escaped slash of an address.
VANTREL_COMPRESS std::u16string UnescapeSlashesCompressed(std::u16string_view text) {
    const __m512i backslash = _mm512_set1_epi16(u'\\');
    const __m512i slash = _mm512_set1_epi16(u'/');
    std::u16string result(text.size(), u'\0');
    char16_t* out = result.data();
    for (std::size_t i = 0; i < text.size(); i += kLanes) {
        const std::size_t live = std::min(kLanes, text.size() - i);
        const __mmask32 places = FirstPlaces(live);
        const __m512i units = _mm512_maskz_loadu_epi16(places, text.data() + i);
        // a slash one place on, the unit after the step for the top place
        const bool slashAfter = i + kLanes < text.size() && text[i + kLanes] == u'/';
        const std::uint32_t slashesNext = _mm512_mask_cmpeq_epi16_mask(places, units, slash) >> 1 |
                                          std::uint32_t{slashAfter} << (kLanes - 1);
        // For a\/b the backslash mask is binary 0010 and the slash mask 0100, shifted to 0010, so
        // keep is 1101 and three units are stored. places clears the bits that the complement sets
        // beyond the live units.
        const __mmask32 keep = places & ~(_mm512_cmpeq_epi16_mask(units, backslash) & slashesNext);
        const auto kept = static_cast<std::size_t>(__builtin_popcount(keep));
        _mm512_mask_storeu_epi16(out, FirstPlaces(kept), _mm512_maskz_compress_epi16(keep, units));
        out += kept;
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

#undef VANTREL_COMPRESS

bool ProcessorCompresses() {
    static const bool compresses = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
               __builtin_cpu_supports("avx512vbmi2") != 0;
    }();
    return compresses;
}

#endif

}  // namespace

std::size_t FindMarker(std::u16string_view text, std::u16string_view marker, std::size_t from) {
    // Testing from first keeps the subtraction from wrapping below zero.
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
    // substr cuts the length at the end of the text, so b may be kNotFound.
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
        // Stops growing at 2147483648 but still passes over the remaining digits; the largest
        // possible value, 21474836479, fits in 64 bits. The limit is one above the 32-bit maximum
        // so that -2147483648 is still read exactly.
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
#if defined(__x86_64__)
    if (ProcessorCompresses()) {
        return UnescapeSlashesCompressed(text);
    }
#endif
    return UnescapeSlashesPlain(text);
}
