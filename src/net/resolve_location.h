#pragma once

#include <string>
#include <string_view>

// Where a Location header (bytes, read as GBK) sent back by the server at hopUrl leads. One
// starting with "/" is taken on the host (and port) of hopUrl; any other is a complete address.
std::u16string ResolveLocation(std::u16string_view hopUrl, std::string_view location);
