/*
 * Packs several texts into one byte array and unpacks one on request. The constructor goes over
 * the texts three times: to choose widths and add up the size, to write the headers, and to write
 * the characters. At walks the same headers to find where its text begins, so the writing and
 * reading helpers must agree on the format.
 */
#include "download/packed_texts.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>

// Layout: the count of texts in one byte, then per text its length shifted left by one with the
// low bit set for two-byte characters, in seven-bit groups (short texts take one byte), then the
// characters of every text in order.
namespace {

// one pass without a branch a character: every text is looked at once per entry added
bool FitsInByte(std::u16string_view text) {
    // The combined bits stay below 0x100 only if no single unit reaches it.
    unsigned bits = 0;
    for (char16_t c : text) {
        bits |= c;
    }
    return bits < 0x100;
}

std::uint64_t Described(std::u16string_view text, bool wide) {
    return static_cast<std::uint64_t>(text.size()) << 1 | (wide ? 1 : 0);
}

std::size_t GroupCount(std::uint64_t value) {
    std::size_t groups = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++groups;
    }
    return groups;
}

// Low groups go first, and the high bit says that another follows. 100 two-byte characters are
// described as 100 * 2 + 1 = 201, written as 0xC9 0x01; GetGroups reads back 73 + (1 << 7) = 201.
unsigned char* PutGroups(std::uint64_t value, unsigned char* at) {
    while (value >= 0x80) {
        *at++ = static_cast<unsigned char>(value | 0x80);
        value >>= 7;
    }
    *at++ = static_cast<unsigned char>(value);
    return at;
}

const unsigned char* GetGroups(const unsigned char* at, std::uint64_t& value) {
    value = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char group = *at++;
        value |= static_cast<std::uint64_t>(group & 0x7f) << shift;
        if ((group & 0x80) == 0) {
            return at;
        }
    }
}

std::size_t CharacterBytes(std::uint64_t described) {
    return static_cast<std::size_t>(described >> 1) * ((described & 1) != 0 ? 2 : 1);
}

}  // namespace

PackedTexts::PackedTexts(std::initializer_list<std::u16string_view> texts) {
    const bool allEmpty = std::all_of(texts.begin(), texts.end(),
                                      [](std::u16string_view text) { return text.empty(); });
    // data_ stays null, which At answers with an empty text for every index.
    if (allEmpty) {
        return;
    }
    std::bitset<256> wide;
    std::size_t bytes = 1;
    std::size_t i = 0;
    for (std::u16string_view text : texts) {
        wide[i] = !FitsInByte(text);
        const std::uint64_t described = Described(text, wide[i++]);
        bytes += GroupCount(described) + CharacterBytes(described);
    }
    // The array is left uninitialised because the size counted above is exactly what the code
    // below fills.
    data_ = std::make_unique_for_overwrite<unsigned char[]>(bytes);
    // The count has one byte, and wide has 256 places, hence the limit of 255 texts.
    data_[0] = static_cast<unsigned char>(texts.size());
    unsigned char* at = data_.get() + 1;
    i = 0;
    for (std::u16string_view text : texts) {
        at = PutGroups(Described(text, wide[i++]), at);
    }
    i = 0;
    for (std::u16string_view text : texts) {
        if (wide[i++]) {
            // Copied as bytes because the characters may start at an odd address, where they could
            // not be accessed as char16_t.
            std::memcpy(at, text.data(), text.size() * 2);
            at += text.size() * 2;
        } else {
            at = std::transform(text.begin(), text.end(), at,
                                [](char16_t c) { return static_cast<unsigned char>(c); });
        }
    }
}

std::u16string PackedTexts::At(std::size_t index) const {
    if (data_ == nullptr || index >= data_[0]) {
        return {};
    }
    const std::size_t count = data_[0];
    const unsigned char* header = data_.get() + 1;
    std::size_t skipped = 0;
    std::uint64_t wanted = 0;
    // The loop reads on past the wanted text, since the characters start only after the last
    // header; skipped adds up the bytes of the texts before it.
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t described = 0;
        header = GetGroups(header, described);
        if (i < index) {
            skipped += CharacterBytes(described);
        } else if (i == index) {
            wanted = described;
        }
    }
    const unsigned char* characters = header + skipped;
    const auto length = static_cast<std::size_t>(wanted >> 1);
    if ((wanted & 1) == 0) {
        // Each byte widens to one char16_t, undoing the narrowing in the constructor.
        return std::u16string(characters, characters + length);
    }
    std::u16string text(length, u'\0');
    std::memcpy(text.data(), characters, length * 2);
    return text;
}
