#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

// Temporary files carry the id of the process that made them: one whose process no longer runs
// will never be finished, and is removed.
namespace stale_temporaries {

// The process id in name when name is prefix, decimal digits, then separator; else none.
std::optional<pid_t> OwnerAfter(std::string_view name, std::string_view prefix, char separator);
// A temporary whose owner is known and no longer runs.
bool OwnerEnded(std::optional<pid_t> owner);
// Removes every file of folder whose name isStale accepts; the number removed.
std::size_t Remove(const std::string& folder,
                   const std::function<bool(std::string_view name)>& isStale);

}  // namespace stale_temporaries
