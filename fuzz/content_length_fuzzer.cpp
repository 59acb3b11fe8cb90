// A Content-Length value read as the client reads it: the leading digit run after blanks and a
// sign gives the number, saturated at the 32-bit limit, and what follows the run changes nothing.
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "net/content_length.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view value = fuzz_input::Bytes(data, size);
    const int length = ContentLengthOf(value);
    Check(length >= -INT_MAX && length <= INT_MAX);

    std::size_t at = value.find_first_not_of(" \t");
    at = at == std::string_view::npos ? value.size() : at;
    const bool negative = at < value.size() && value[at] == '-';
    at += at < value.size() && (value[at] == '+' || value[at] == '-') ? 1 : 0;
    std::size_t end = at;
    while (end < value.size() && value[end] >= '0' && value[end] <= '9') {
        ++end;
    }
    const std::string_view digits = value.substr(at, end - at);
    const std::size_t significant = std::min(digits.find_first_not_of('0'), digits.size());
    std::int64_t expected = INT_MAX;
    if (digits.size() - significant <= 10) {
        std::from_chars(digits.data() + significant, digits.data() + digits.size(), expected);
        expected = std::min<std::int64_t>(digits.size() == significant ? 0 : expected, INT_MAX);
    }
    Check(length == (negative ? -expected : expected));
    Check(ContentLengthOf(std::string(value.substr(0, end)) + "x9") == length);
    return 0;
}
