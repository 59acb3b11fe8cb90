/*
 * Counts bytes against a process-wide budget without a lock; it allocates nothing itself, so what
 * Take grants must come back through Give.
 */
#include "net/transfer_memory.h"

#include <atomic>

namespace transfer_memory {
namespace {

std::atomic<std::size_t> budget{kDefaultBudget};
std::atomic<std::size_t> inUse{0};

}  // namespace

bool Take(std::size_t bytes) {
    const std::size_t limit = budget.load(std::memory_order_relaxed);
    std::size_t used = inUse.load(std::memory_order_relaxed);
    do {
        // Subtracting avoids an overflow in used + bytes. With a limit of 100 and 70 used, 30 fits
        // and 31 does not. A failed exchange reloads used, and the check repeats.
        if (bytes > limit || used > limit - bytes) {
            return false;
        }
    } while (!inUse.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    return true;
}

void Give(std::size_t bytes) {
    inUse.fetch_sub(bytes, std::memory_order_relaxed);
}

std::size_t InUse() {
    return inUse.load(std::memory_order_relaxed);
}

void SetBudgetForTesting(std::size_t bytes) {
    budget.store(bytes, std::memory_order_relaxed);
}

}  // namespace transfer_memory
