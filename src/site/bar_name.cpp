/*
 * Cleans up typed bar names by narrowing a view and copying what is left.
 */
#include "site/bar_name.h"

namespace {

// Unicode's White_Space characters, all within the basic plane
bool IsBlank(char16_t c) {
    return (c >= u'\t' && c <= u'\r') || c == u' ' || c == u'\u0085' || c == u'\u00A0' ||
           c == u'\u1680' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u2028' ||
           c == u'\u2029' || c == u'\u202F' || c == u'\u205F' || c == u'\u3000';
}

}  // namespace

std::u16string TrimmedBarName(std::u16string_view typed) {
    while (!typed.empty() && IsBlank(typed.front())) {
        typed.remove_prefix(1);
    }
    while (!typed.empty() && IsBlank(typed.back())) {
        typed.remove_suffix(1);
    }
    return std::u16string(typed);
}

std::u16string WithoutBarSuffix(std::u16string_view name) {
    const std::size_t suffix = name.find(u'吧');
    // Only a first "吧" that is also the last character goes: "猫吧" becomes "猫", while "吧吧" stays
    // whole and "吧" alone becomes empty.
    if (suffix != std::u16string_view::npos && suffix + 1 == name.size()) {
        name.remove_suffix(1);
    }
    return std::u16string(name);
}

std::u16string SearchBarName(std::u16string_view typed) {
    // Trimmed first, since a blank behind "吧" would keep it from being the last character.
    return WithoutBarSuffix(TrimmedBarName(typed));
}
