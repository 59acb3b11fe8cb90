#include "download/packed_texts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Layout: the count of texts in one byte, then per text its length shifted left by one with the
// low bit set for two-byte characters, as 32 bits, then the characters of every text in order.
namespace {

constexpr std::size_t kLengthBytes = sizeof(std::uint32_t);

bool FitsInByte(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
}

std::uint32_t ReadLength(const unsigned char* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, kLengthBytes);
    return value;
}

std::size_t CharacterBytes(std::uint32_t length) {
    return static_cast<std::size_t>(length >> 1) * ((length & 1) != 0 ? 2 : 1);
}

}  // namespace

PackedTexts::PackedTexts(std::initializer_list<std::u16string_view> texts) {
    const bool allEmpty = std::all_of(texts.begin(), texts.end(),
                                      [](std::u16string_view text) { return text.empty(); });
    if (allEmpty) {
        return;
    }
    const std::size_t headerBytes = 1 + texts.size() * kLengthBytes;
    std::size_t bytes = headerBytes;
    for (std::u16string_view text : texts) {
        bytes += text.size() * (FitsInByte(text) ? 1 : 2);
    }
    data_ = std::make_unique_for_overwrite<unsigned char[]>(bytes);
    data_[0] = static_cast<unsigned char>(texts.size());
    unsigned char* length = data_.get() + 1;
    unsigned char* characters = data_.get() + headerBytes;
    for (std::u16string_view text : texts) {
        const bool wide = !FitsInByte(text);
        const auto packed = static_cast<std::uint32_t>(text.size() << 1 | (wide ? 1 : 0));
        std::memcpy(length, &packed, kLengthBytes);
        length += kLengthBytes;
        if (wide) {
            std::memcpy(characters, text.data(), text.size() * 2);
            characters += text.size() * 2;
        } else {
            characters = std::transform(text.begin(), text.end(), characters,
                                        [](char16_t c) { return static_cast<unsigned char>(c); });
        }
    }
}

std::u16string PackedTexts::At(std::size_t index) const {
    if (data_ == nullptr || index >= data_[0]) {
        return {};
    }
    const unsigned char* characters = data_.get() + 1 + data_[0] * kLengthBytes;
    for (std::size_t i = 0; i < index; ++i) {
        characters += CharacterBytes(ReadLength(data_.get() + 1 + i * kLengthBytes));
    }
    const std::uint32_t length = ReadLength(data_.get() + 1 + index * kLengthBytes);
    std::u16string text(length >> 1, u'\0');
    if ((length & 1) != 0) {
        std::memcpy(text.data(), characters, text.size() * 2);
    } else {
        std::copy(characters, characters + text.size(), text.begin());
    }
    return text;
}
