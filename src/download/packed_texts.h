#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

// A few texts (at most 255) in one allocation, for what a queue of a million rows keeps per row:
// a text whose characters all fit in 8 bits (addresses, mostly) takes a byte a character, any
// other two.
class PackedTexts {
public:
    PackedTexts() = default;
    // Empty texts alone take no allocation.
    explicit PackedTexts(std::initializer_list<std::u16string_view> texts);

    // Empty for an index past the last text.
    std::u16string At(std::size_t index) const;

private:
    std::unique_ptr<unsigned char[]> data_;
};
