#pragma once

#include <span>
#include <string>
#include <string_view>

// The GBK bytes of text that fit a slot of slot.size() bytes with its NUL: a text too long is
// cut before the first character that would not fit.
std::string SlotBytes(std::u16string_view text, std::size_t slotSize);
// The slot's bytes up to its first NUL, or the whole slot when it holds none.
std::string_view SlotView(std::span<const char> slot);
std::u16string SlotText(std::span<const char> slot);
// Stores SlotBytes(text) and fills the rest of the slot with zeros.
void StoreSlotText(std::span<char> slot, std::u16string_view text);
void StoreSlotBytes(std::span<char> slot, std::string_view bytes);
