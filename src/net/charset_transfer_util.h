#pragma once

#include <string>
#include <string_view>

// Conversion between bytes in a named character set and UTF-16 text. Every thread may call it
// at any time; each thread keeps its own converters.
class CharsetTransferUtil {
public:
    static CharsetTransferUtil& Instance();

    CharsetTransferUtil(const CharsetTransferUtil&) = delete;
    CharsetTransferUtil& operator=(const CharsetTransferUtil&) = delete;
    virtual ~CharsetTransferUtil();

    // The text up to its first zero unit; invalid input becomes U+FFFD. Empty when the code page
    // cannot be converted on this system.
    std::u16string ToText(std::string_view bytes, std::u16string_view charsetName) const;
    // Characters the code page cannot represent become its replacement character. Empty when the
    // code page cannot be converted on this system.
    std::string ToBytes(std::u16string_view text, std::u16string_view charsetName) const;

    std::u16string ToText(std::string_view bytes, int codePage) const;
    std::string ToBytes(std::u16string_view text, int codePage) const;

private:
    CharsetTransferUtil() = default;
};
