#pragma once

#include "net/transfer_failure.h"

class Console;

// Tells that the forum did not answer, and why where the exchange said.
void ReportUnreachableSite(const Console& console, const FailureReason& why);
