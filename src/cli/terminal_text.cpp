/*
 * Converts between UTF-8 and UTF-16 through the shared CharsetTransferUtil and measures text in
 * terminal columns. PaddedTo relies on DisplayWidth rather than on the text's length, so columns
 * line up when Chinese and Latin text are mixed.
 */
#include "cli/terminal_text.h"

#include "net/charset_transfer_util.h"
#include "net/code_page_table.h"

namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

std::u16string FromUtf8(std::string_view bytes) {
    return CharsetTransferUtil::Instance().ToText(bytes, kUtf8CodePage);
}

std::string ToUtf8(std::u16string_view text) {
    return CharsetTransferUtil::Instance().ToBytes(text, kUtf8CodePage);
}

std::size_t DisplayWidth(std::u16string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A surrogate pair is one character: D840 DC00 joins to 0x20000 and takes two columns, not
        // two characters' worth. A high surrogate at the very end stays single.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        width += IsWide(c) ? 2 : 1;
    }
    return width;
}

std::u16string PaddedTo(std::u16string_view text, std::size_t width) {
    std::u16string padded(text);
    // Text already at or beyond the width comes back uncut. "完成" takes 4 columns, so a width of 6
    // adds 2 blanks.
    for (std::size_t used = DisplayWidth(text); used < width; ++used) {
        padded += u' ';
    }
    return padded;
}
