// DecodeUnicodeEscapes on arbitrary UTF-16: never more than 200 units out.
#include <cstdlib>

#include "fuzz_input.h"
#include "net/decode_unicode_escapes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (DecodeUnicodeEscapes(fuzz_input::Utf16Units(fuzz_input::Bytes(data, size))).size() > 200) {
        std::abort();
    }
    return 0;
}
