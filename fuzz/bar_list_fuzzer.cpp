// A bar list page on arbitrary text, for an arbitrary page number.
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "site/bar_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t page = 0;
    if (size < sizeof page) {
        return 0;
    }
    std::memcpy(&page, data, sizeof page);
    ParseBarListPage(
        fuzz_input::Utf8Text(fuzz_input::Bytes(data + sizeof page, size - sizeof page)), page);
    return 0;
}
