/*
 * Finds the first character of a bar name that the code page cannot hold, by converting each one
 * there and back and comparing.
 */
#include "site/bar_name_code_page.h"

#include <string>

#include "net/charset_transfer_util.h"

namespace {

bool IsLeadSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool IsTrailSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

// A character the code page lacks comes back from the round trip as its replacement character.
bool CodePageHolds(std::u16string_view character) {
    const CharsetTransferUtil& charsets = CharsetTransferUtil::Instance();
    const std::string bytes = charsets.ToBytes(character, kBarNameCodePage);
    // The first test catches a conversion that yields nothing.
    return !bytes.empty() && charsets.ToText(bytes, kBarNameCodePage) == character;
}

}  // namespace

std::optional<char32_t> FirstCharacterOutsideCodePage(std::u16string_view barName) {
    for (std::size_t i = 0; i < barName.size();) {
        const bool pair = IsLeadSurrogate(barName[i]) && i + 1 < barName.size() &&
                          IsTrailSurrogate(barName[i + 1]);
        // A surrogate without its partner is tried alone, as one unit.
        const std::u16string_view character = barName.substr(i, pair ? 2 : 1);
        if (!CodePageHolds(character)) {
            if (pair) {
                // Joins the two halves: D83D and DE00 give 10000 + (3D << 10) + 200 = 1F600, all
                // in hexadecimal.
                return 0x10000 + ((char32_t(character[0]) - 0xD800) << 10) +
                       (char32_t(character[1]) - 0xDC00);
            }
            return char32_t(character[0]);
        }
        i += character.size();
    }
    return std::nullopt;
}
