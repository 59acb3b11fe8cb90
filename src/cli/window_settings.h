#pragma once

#include "cli/cli_options.h"

#include "store/store_options.h"
#include "store/user_store.h"

class WebClient;

// Reads the window's settings file into the process's record. vantrel-get never writes it.
void LoadWindowSettings();
// Gives the record this run's values; they last until the process ends.
void ApplyRunOverrides(const RunOverrides& overrides);
// The window's other options (from its database) with this run's values in their place.
StoreOptions WithRunOverrides(StoreOptions options, const RunOverrides& overrides);
// The window's database, where and as the window opens it; one Vantrel at a time holds it.
UserStore OpenWindowStore(StoreLock::Waiting waiting);
// The time-outs of the settings, as every reader of site pages uses them.
void ApplySiteTimeouts(WebClient& client);
