// Inflate on arbitrary bytes: never past its output bound.
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "net/inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kMaxOutput = std::size_t{1} << 20;
    std::string output;
    Inflate(fuzz_input::Bytes(data, size), output, kMaxOutput);
    if (output.size() > kMaxOutput) {
        std::abort();
    }
    return 0;
}
