/*
 * Narrows the result of gettid, a positive number, to unsigned.
 */
#include "tasks/current_thread_id.h"

#include <unistd.h>

std::uint32_t CurrentThreadId() {
    return static_cast<std::uint32_t>(gettid());
}
