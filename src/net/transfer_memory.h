#pragma once

#include <cstddef>

// The memory that every body held in memory by the process's transfers may take at once, so
// that many large pages at the same time fail their exchanges instead of the process.
namespace transfer_memory {

inline constexpr std::size_t kDefaultBudget = std::size_t{1} << 30;

// False, and nothing taken, when bytes more would pass the budget.
bool Take(std::size_t bytes);
void Give(std::size_t bytes);
std::size_t InUse();
// Tests set a small budget to reach its end.
void SetBudgetForTesting(std::size_t bytes);

}  // namespace transfer_memory
