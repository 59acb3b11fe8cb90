/*
 * Converts between UTF-16 text and the fixed-size GBK slots of the settings block. Cutting to size
 * happens in SlotBytes, which knows character boundaries; StoreSlotBytes only pads and limits
 * bytes.
 */
#include "settings/slot_text.h"

#include <algorithm>
#include <cstring>

#include "net/charset_transfer_util.h"
#include "net/code_page_table.h"

namespace {

// A GBK lead byte starts a two-byte character; 0x80 and ASCII stand alone.
std::size_t CharacterLength(unsigned char first) {
    return first >= 0x81 && first <= 0xFE ? 2 : 1;
}

}  // namespace

std::string SlotBytes(std::u16string_view text, std::size_t slotSize) {
    std::string bytes = CharsetTransferUtil::Instance().ToBytes(text, kGbkCodePage);
    // One byte is kept for the NUL, so slotSize must be at least 1.
    const std::size_t limit = slotSize - 1;
    std::size_t fits = 0;
    while (fits < bytes.size()) {
        // In a slot of 6 the limit is 5: three two-byte characters step to 2 and 4, then 6 is too
        // far, and 4 bytes remain.
        const std::size_t next = fits + CharacterLength(static_cast<unsigned char>(bytes[fits]));
        if (next > limit) {
            break;
        }
        fits = next;
    }
    // A lead byte standing last steps one past the end; the minimum keeps resize from appending a
    // NUL.
    bytes.resize(std::min(fits, bytes.size()));
    return bytes;
}

std::string_view SlotView(std::span<const char> slot) {
    return {slot.data(), strnlen(slot.data(), slot.size())};
}

std::u16string SlotText(std::span<const char> slot) {
    return CharsetTransferUtil::Instance().ToText(SlotView(slot), kGbkCodePage);
}

void StoreSlotText(std::span<char> slot, std::u16string_view text) {
    StoreSlotBytes(slot, SlotBytes(text, slot.size()));
}

void StoreSlotBytes(std::span<char> slot, std::string_view bytes) {
    // Clearing first removes the tail of a longer earlier value and supplies the closing NUL.
    std::fill(slot.begin(), slot.end(), '\0');
    std::copy_n(bytes.begin(), std::min(bytes.size(), slot.size() - 1), slot.begin());
}
