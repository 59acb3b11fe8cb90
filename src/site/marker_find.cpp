#include "site/marker_find.h"

#include <algorithm>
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

// memcmp, as the candidates are mostly whole markers, some of them long.
bool MarkerStandsAt(const char16_t* at, std::u16string_view marker) {
    return std::memcmp(at, marker.data(), marker.size() * sizeof(char16_t)) == 0;
}

// The first place of a step's candidates where the whole marker stands, or npos.
std::size_t WholeMarkerAt(const char16_t* step, std::size_t start, std::uint32_t candidates,
                          std::u16string_view marker) {
    for (; candidates != 0; candidates = DropLane(candidates)) {
        const std::size_t lane = LaneOf(candidates);
        if (MarkerStandsAt(step + lane, marker)) {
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

#define VANTREL_MASKED __attribute__((target("avx512f,avx512bw")))

// 32 code units a vector and one mask bit per unit; a step of two vectors gives 64 places.
constexpr std::size_t kMaskedLanes = 32;

struct MaskedProbes {
    __m512i first;
    __m512i second;
    __m512i last;
};

VANTREL_MASKED __m512i VectorAt(const char16_t* at) {
    return _mm512_loadu_si512(at);
}

VANTREL_MASKED std::uint64_t PlacesOf(__m512i low, __m512i high, __m512i probe) {
    const std::uint64_t lowPlaces = _mm512_cmpeq_epi16_mask(low, probe);
    const std::uint64_t highPlaces = _mm512_cmpeq_epi16_mask(high, probe);
    return lowPlaces | highPlaces << kMaskedLanes;
}

// The step's places where the marker's first, second and last units stand. The second units are
// the first's loads read one place on, with the unit after the step for the top place, so that a
// step loads the text twice, not three times: loads are what bound this search.
VANTREL_MASKED std::uint64_t MaskedCandidatesAt(const char16_t* at, const MaskedProbes& probes,
                                                std::u16string_view marker) {
    const std::size_t last = marker.size() - 1;
    __m512i low = VectorAt(at);
    __m512i high = VectorAt(at + kMaskedLanes);
    // held in registers: GCC would otherwise load them again for the second compare
    asm("" : "+v"(low), "+v"(high));
    const std::uint64_t firsts = PlacesOf(low, high, probes.first);
    const std::uint64_t seconds = PlacesOf(low, high, probes.second) >> 1 |
                                  std::uint64_t{at[2 * kMaskedLanes] == marker[1]} << 63;
    const std::uint64_t lasts =
        PlacesOf(VectorAt(at + last), VectorAt(at + last + kMaskedLanes), probes.last);
    return firsts & seconds & lasts;
}

// The same for the live places of a last, partial vector; its loads leave the others unread.
VANTREL_MASKED std::uint64_t MaskedTailCandidatesAt(const char16_t* at, std::size_t live,
                                                    const MaskedProbes& probes, std::size_t last) {
    const auto places = static_cast<__mmask32>(live == kMaskedLanes ? ~0u : (1u << live) - 1);
    __mmask32 found =
        _mm512_mask_cmpeq_epi16_mask(places, _mm512_maskz_loadu_epi16(places, at), probes.first);
    found = _mm512_mask_cmpeq_epi16_mask(found, _mm512_maskz_loadu_epi16(places, at + 1),
                                         probes.second);
    return _mm512_mask_cmpeq_epi16_mask(found, _mm512_maskz_loadu_epi16(places, at + last),
                                        probes.last);
}

// The first place of a masked step's candidates where the whole marker stands, or npos.
std::size_t WholeMarkerAmong(const char16_t* step, std::size_t start, std::uint64_t candidates,
                             std::u16string_view marker) {
    for (; candidates != 0; candidates &= candidates - 1) {
        const auto place = static_cast<std::size_t>(__builtin_ctzll(candidates));
        if (MarkerStandsAt(step + place, marker)) {
            return start + place;
        }
    }
    return std::u16string_view::npos;
}

VANTREL_MASKED MaskedProbes ProbesFor(std::u16string_view marker) {
    return {_mm512_set1_epi16(static_cast<short>(marker[0])),
            _mm512_set1_epi16(static_cast<short>(marker[1])),
            _mm512_set1_epi16(static_cast<short>(marker[marker.size() - 1]))};
}

struct MaskedStep {
    std::size_t start;
    std::uint64_t candidates;
};

// The first whole step at or after from that holds candidates, else the place after the whole
// steps, with none. Apart from the marker's own check, so that no call in its loop costs the
// probes their registers.
VANTREL_MASKED MaskedStep NextMaskedStep(std::u16string_view text, std::u16string_view marker,
                                         std::size_t from) {
    const MaskedProbes probes = ProbesFor(marker);
    // a whole step is searched only where its every place may start the marker and the unit
    // after it exists, so its loads stay inside the text
    const std::size_t starts = text.size() - (marker.size() - 1);
    std::size_t i = from;
    for (; i + 2 * kMaskedLanes < starts; i += 2 * kMaskedLanes) {
        if (const std::uint64_t candidates = MaskedCandidatesAt(text.data() + i, probes, marker);
            candidates != 0) {
            return {i, candidates};
        }
    }
    return {i, 0};
}

// The places from from on that are too few for a whole step, a vector at a time.
VANTREL_MASKED std::size_t FindInMaskedTail(std::u16string_view text, std::u16string_view marker,
                                            std::size_t from) {
    const MaskedProbes probes = ProbesFor(marker);
    const std::size_t last = marker.size() - 1;
    const std::size_t starts = text.size() - last;
    for (std::size_t i = from; i < starts; i += kMaskedLanes) {
        const std::uint64_t candidates = MaskedTailCandidatesAt(
            text.data() + i, std::min(kMaskedLanes, starts - i), probes, last);
        if (const std::size_t at = WholeMarkerAmong(text.data() + i, i, candidates, marker);
            at != text.npos) {
            return at;
        }
    }
    return text.npos;
}

std::size_t FindLongMarkerMasked(std::u16string_view text, std::u16string_view marker,
                                 std::size_t from) {
    for (std::size_t i = from;;) {
        const MaskedStep step = NextMaskedStep(text, marker, i);
        if (step.candidates == 0) {
            return FindInMaskedTail(text, marker, step.start);
        }
        if (const std::size_t at =
                WholeMarkerAmong(text.data() + step.start, step.start, step.candidates, marker);
            at != text.npos) {
            return at;
        }
        i = step.start + 2 * kMaskedLanes;
    }
}

#undef VANTREL_MASKED

bool ProcessorIsWide() {
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return wide;
}

bool ProcessorHasMasks() {
    static const bool masks = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
    }();
    return masks;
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
    if (ProcessorHasMasks()) {
        return FindLongMarkerMasked(text, marker, from);
    }
    if (ProcessorIsWide()) {
        return FindLongMarkerWide(text, marker, from);
    }
#endif
    return FindLongMarkerPlain(text, marker, from);
}
