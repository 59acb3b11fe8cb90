// Two receive buffers driven through begins, writes and clears under a small memory budget: each
// holds exactly what a plain string model holds, a refused write changes nothing, and once both
// are cleared the budget has every byte back.
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "net/receive_buffer.h"
#include "net/transfer_memory.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

struct Modelled {
    ReceiveBuffer buffer;
    std::string model;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    transfer_memory::SetBudgetForTesting((std::size_t{data[0]} + 1) << 12);
    const std::size_t inUseBefore = transfer_memory::InUse();
    {
        Modelled buffers[2];
        for (std::size_t at = 1; at + 2 <= size;) {
            const std::uint8_t op = data[at];
            const std::size_t length = data[at + 1] % 64;
            at += 2;
            Modelled& one = buffers[op & 1];
            switch ((op >> 1) % 4) {
                case 0:
                    Check(one.buffer.Begin());
                    one.model.clear();
                    break;
                case 1:
                    one.buffer.Clear();
                    one.model.clear();
                    break;
                default: {
                    // a short piece, or the same piece many times over to reach the budget
                    const std::string_view piece =
                        fuzz_input::Bytes(data + at, std::min(length, size - at));
                    at += piece.size();
                    const std::size_t times = (op >> 1) % 4 == 2 ? 1 : std::size_t{op} * 97;
                    std::string bytes;
                    for (std::size_t i = 0; i < times; ++i) {
                        bytes += piece;
                    }
                    if (one.buffer.Write(bytes)) {
                        one.model += bytes;
                    }
                    break;
                }
            }
            Check(one.buffer.View() == one.model);
            Check(one.buffer.Size() == one.model.size());
        }
        for (Modelled& one : buffers) {
            one.buffer.Clear();
        }
        Check(transfer_memory::InUse() == inUseBefore);
    }
    transfer_memory::SetBudgetForTesting(transfer_memory::kDefaultBudget);
    return 0;
}
