#pragma once

#include "cli/cli_options.h"

class HttpClient;

// Reads the window's settings file into the process's record. vantrel-get never writes it.
void LoadWindowSettings();
// Gives the record this run's values; they last until the process ends.
void ApplyRunOverrides(const RunOverrides& overrides);
// The time-outs of the settings, as every reader of site pages uses them.
void ApplySiteTimeouts(HttpClient& client);
