#pragma once

#include <string_view>

// A Content-Length value as a decimal number after leading blanks, with an optional sign; no
// digits give 0 and a value past the 32-bit range saturates at its limit.
int ContentLengthOf(std::string_view value);
