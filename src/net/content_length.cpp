/*
 * Reads a decimal number digit by digit, holding it within the range of int as it goes.
 */
#include "net/content_length.h"

#include <algorithm>
#include <climits>
#include <cstdint>

int ContentLengthOf(std::string_view value) {
    std::size_t i = value.find_first_not_of(" \t");
    if (i == std::string_view::npos) {
        return 0;
    }
    bool negative = false;
    if (value[i] == '+' || value[i] == '-') {
        negative = value[i] == '-';
        ++i;
    }
    std::int64_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        // Clamping at each digit keeps the 64-bit product small: 3000000000 becomes 2147483647 at
        // its last digit, and further digits leave it there.
        number = std::min<std::int64_t>(number * 10 + (value[i] - '0'), INT_MAX);
    }
    return static_cast<int>(negative ? -number : number);
}
