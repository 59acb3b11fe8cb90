/*
 * Builds a quoted JSON string by converting the text to UTF-8 and escaping it byte by byte.
 */
#include "cli/json_text.h"

#include <cstdio>

#include "cli/terminal_text.h"

std::string JsonString(std::u16string_view text) {
    const std::string bytes = ToUtf8(text);
    std::string json = "\"";
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so none is mistaken for a quote
    // or a backslash.
    for (const char c : bytes) {
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\r':
                json += "\\r";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                // Without the cast, a signed char would make those bytes negative and escape them
                // as control characters.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    json += escaped;
                } else {
                    json += c;
                }
        }
    }
    return json + "\"";
}
