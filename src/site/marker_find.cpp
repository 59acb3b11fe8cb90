#include "site/marker_find.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The units after the first two, which the caller has matched already. A plain loop, since
// calling memcmp would cost more than the few units it compares.
bool RestMatches(const char16_t* at, std::u16string_view marker) {
    for (std::size_t k = 2; k < marker.size(); ++k) {
        if (at[k] != marker[k]) {
            return false;
        }
    }
    return true;
}

std::size_t FindLongMarkerPlain(std::u16string_view text, std::u16string_view marker,
                                std::size_t from) {
    const std::size_t last = marker.size() - 1;
    for (std::size_t i = from; i + last < text.size(); ++i) {
        if (text[i] == marker[0] && text[i + 1] == marker[1] &&
            RestMatches(text.data() + i, marker)) {
            return i;
        }
    }
    return text.npos;
}

#if defined(__x86_64__)

#define VANTREL_WIDE __attribute__((target("avx2")))

// 16 code units a step, two mask bits per unit, two steps at a time where most find nothing; a
// last, partial step is searched unit by unit.
constexpr std::size_t kLanes = 16;
constexpr int kBitsPerLane = 2;

std::size_t LaneOf(std::uint32_t mask) {
    return static_cast<std::size_t>(__builtin_ctz(mask)) / kBitsPerLane;
}

std::uint32_t DropLane(std::uint32_t mask) {
    mask &= mask - 1;
    return mask & (mask - 1);
}

VANTREL_WIDE __m256i StepAt(const char16_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

VANTREL_WIDE std::uint32_t MaskOf(__m256i lanes) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes));
}

VANTREL_WIDE bool NoneSet(__m256i lanes) {
    return _mm256_testz_si256(lanes, lanes) != 0;
}

VANTREL_WIDE std::size_t FindCodeUnitWide(std::u16string_view text, char16_t c, std::size_t from) {
    const __m256i unit = _mm256_set1_epi16(static_cast<short>(c));
    const char16_t* data = text.data();
    std::size_t i = from;
    for (; i + 2 * kLanes <= text.size(); i += 2 * kLanes) {
        const __m256i low = _mm256_cmpeq_epi16(StepAt(data + i), unit);
        const __m256i high = _mm256_cmpeq_epi16(StepAt(data + i + kLanes), unit);
        if (!NoneSet(_mm256_or_si256(low, high))) {
            return NoneSet(low) ? i + kLanes + LaneOf(MaskOf(high)) : i + LaneOf(MaskOf(low));
        }
    }
    if (i + kLanes <= text.size()) {
        const __m256i step = _mm256_cmpeq_epi16(StepAt(data + i), unit);
        if (!NoneSet(step)) {
            return i + LaneOf(MaskOf(step));
        }
        i += kLanes;
    }
    return text.find(c, i);
}

// Lanes where the marker may start: the unit matches the marker's first, the next its second and
// the one at its end its last. In page text that leaves few places besides the marker's own.
VANTREL_WIDE __m256i CandidatesAt(const char16_t* at, const __m256i probes[3], std::size_t last) {
    const __m256i ends = _mm256_and_si256(_mm256_cmpeq_epi16(StepAt(at), probes[0]),
                                          _mm256_cmpeq_epi16(StepAt(at + last), probes[2]));
    return _mm256_and_si256(ends, _mm256_cmpeq_epi16(StepAt(at + 1), probes[1]));
}

// The first place of a step's candidates where the whole marker stands, or npos. memcmp, as the
// candidates are mostly whole markers, some of them long.
std::size_t WholeMarkerAt(const char16_t* step, std::size_t start, std::uint32_t candidates,
                          std::u16string_view marker) {
    for (; candidates != 0; candidates = DropLane(candidates)) {
        const std::size_t lane = LaneOf(candidates);
        if (std::memcmp(step + lane, marker.data(), marker.size() * sizeof(char16_t)) == 0) {
            return start + lane;
        }
    }
    return std::u16string_view::npos;
}

VANTREL_WIDE std::size_t FindLongMarkerWide(std::u16string_view text, std::u16string_view marker,
                                            std::size_t from) {
    const std::size_t last = marker.size() - 1;
    const __m256i probes[3] = {_mm256_set1_epi16(static_cast<short>(marker[0])),
                               _mm256_set1_epi16(static_cast<short>(marker[1])),
                               _mm256_set1_epi16(static_cast<short>(marker[last]))};
    const char16_t* data = text.data();
    // a step is searched here only where all its lanes may start the marker, so its loads stay
    // inside the text
    const std::size_t starts = text.size() - last;
    std::size_t i = from;
    for (; i + 2 * kLanes <= starts; i += 2 * kLanes) {
        const __m256i low = CandidatesAt(data + i, probes, last);
        const __m256i high = CandidatesAt(data + i + kLanes, probes, last);
        if (NoneSet(_mm256_or_si256(low, high))) {
            continue;
        }
        if (const std::size_t at = WholeMarkerAt(data + i, i, MaskOf(low), marker);
            at != text.npos) {
            return at;
        }
        const std::size_t next = i + kLanes;
        if (const std::size_t at = WholeMarkerAt(data + next, next, MaskOf(high), marker);
            at != text.npos) {
            return at;
        }
    }
    if (i + kLanes <= starts) {
        const __m256i step = CandidatesAt(data + i, probes, last);
        if (const std::size_t at = WholeMarkerAt(data + i, i, MaskOf(step), marker);
            at != text.npos) {
            return at;
        }
        i += kLanes;
    }
    return FindLongMarkerPlain(text, marker, i);
}

#undef VANTREL_WIDE

bool ProcessorIsWide() {
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return wide;
}

#endif

}  // namespace

std::size_t FindCodeUnit(std::u16string_view text, char16_t unit, std::size_t from) {
#if defined(__x86_64__)
    if (ProcessorIsWide()) {
        return FindCodeUnitWide(text, unit, from);
    }
#endif
    return text.find(unit, from);
}

std::size_t FindLongMarker(std::u16string_view text, std::u16string_view marker, std::size_t from) {
#if defined(__x86_64__)
    if (ProcessorIsWide()) {
        return FindLongMarkerWide(text, marker, from);
    }
#endif
    return FindLongMarkerPlain(text, marker, from);
}
