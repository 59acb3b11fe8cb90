#pragma once

#include <string>

#include "download/naming_rules.h"

// The settings the download engine reads, taken afresh on every call.
NamingRules CurrentNamingRules();
int CurrentThreadCount();
std::u16string CurrentDownloadFolder();
