// UrlEncode on arbitrary UTF-16, lone surrogates included: plain ASCII out, and encoding twice
// changes nothing.
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "net/url_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string encoded = UrlEncode(fuzz_input::Utf16Units(fuzz_input::Bytes(data, size)));
    for (const char16_t unit : encoded) {
        if (unit < 0x20 || unit > 0x7E) {
            std::abort();
        }
    }
    if (UrlEncode(encoded) != encoded) {
        std::abort();
    }
    return 0;
}
