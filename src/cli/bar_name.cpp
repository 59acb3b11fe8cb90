/*
 * Reduces a typed bar name to the form searched for, narrowing a view and copying it once at the
 * end.
 */
#include "cli/bar_name.h"

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

}  // namespace

std::u16string SearchBarName(std::u16string_view typed) {
    while (!typed.empty() && IsBlank(typed.front())) {
        typed.remove_prefix(1);
    }
    while (!typed.empty() && IsBlank(typed.back())) {
        typed.remove_suffix(1);
    }
    // 风景吧 has its first 吧 at 2 and 2 + 1 is its length, so it is cut; 吧友吧 has it at 0 and stays
    // whole.
    const std::size_t suffix = typed.find(u'吧');
    if (suffix != std::u16string_view::npos && suffix + 1 == typed.size()) {
        typed.remove_suffix(1);
    }
    return std::u16string(typed);
}
