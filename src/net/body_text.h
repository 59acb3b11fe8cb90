#pragma once

#include <string>
#include <string_view>

// A fetched page as text: the charset comes from the Content-Type value, else from the page's
// meta tag, else UTF-8.
std::u16string BodyText(std::string_view contentType, std::string_view body);
