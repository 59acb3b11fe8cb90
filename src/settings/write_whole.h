#pragma once

#include <string_view>

// Writes every byte to fd, going on after a signal and a short write; false at the first error,
// or when the system takes nothing (a full disk).
bool WriteWhole(int fd, std::string_view bytes);
