#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "net/response_head_parser.h"

// The value of the first header whose name matches ignoring ASCII case; empty when none does.
std::string FindHeaderValue(const HeaderList& headers, std::string_view name);
// The values of every header whose name matches exactly, in order.
std::vector<std::string> FindHeaderValues(const HeaderList& headers, std::string_view name);
