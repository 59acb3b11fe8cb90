#pragma once

#include <string>

#include "net/transfer_failure.h"

// Why a picture failed, in the terminal's words: "timed out", "HTTP status 404", "no space left
// on device: /path"; empty for no failure.
std::string FailureWords(const FailureReason& reason);
