#include "net/header_lookup.h"

#include <algorithm>

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

}  // namespace

std::string FindHeaderValue(const HeaderList& headers, std::string_view name) {
    for (const auto& [headerName, value] : headers) {
        if (EqualsIgnoringAsciiCase(headerName, name)) {
            return value;
        }
    }
    return {};
}

std::vector<std::string> FindHeaderValues(const HeaderList& headers, std::string_view name) {
    std::vector<std::string> values;
    for (const auto& [headerName, value] : headers) {
        if (headerName == name) {
            values.push_back(value);
        }
    }
    return values;
}
