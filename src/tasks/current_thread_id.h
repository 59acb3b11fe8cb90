#pragma once

#include <cstdint>

// The kernel's identifier of the calling thread.
std::uint32_t CurrentThreadId();
