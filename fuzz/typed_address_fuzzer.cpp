// An address as the user types it: a kept address is plain and parses again to itself.
#include <cstdlib>
#include <string>
#include <variant>

#include "fuzz_input.h"
#include "net/typed_address.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

template <typename Parse>
void CheckKept(const std::u16string& typed, Parse parse) {
    const auto parsed = parse(typed);
    const TypedAddress* address = std::get_if<TypedAddress>(&parsed);
    // The parser answers a variant, and any alternative but TypedAddress means the text was not
    // kept, which leaves nothing to check.
    if (address == nullptr) {
        return;
    }
    const std::u16string text = address->Text();
    for (char16_t c : text) {
        // The bounds shut out the space, control characters, DEL and everything beyond ASCII.
        Check(c > u' ' && c < 0x7F);
    }
    Check(address->port >= 0 && address->port <= 65535);
    // The text goes back through the same parser, so whatever Text() writes must be read by the
    // parser that made the address.
    const auto again = parse(text);
    Check(std::holds_alternative<TypedAddress>(again) && std::get<TypedAddress>(again) == *address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string typed = fuzz_input::Utf8Text(fuzz_input::Bytes(data, size));
    CheckKept(typed, TypedAddress::ParseSite);
    CheckKept(typed, TypedAddress::ParseProxy);
    return 0;
}
