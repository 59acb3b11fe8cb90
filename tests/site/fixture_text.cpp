/*
 * Reads a whole fixture file as raw bytes and has BodyText decode them to UTF-16, under a content
 * type that declares UTF-8.
 */
#include "fixture_text.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "net/body_text.h"

std::u16string FixtureText(const char* name) {
    std::ifstream file(std::string(VANTREL_SITE_FIXTURES) + "/" + name, std::ios::binary);
    if (!file) {
        throw std::runtime_error(std::string("missing fixture ") + name);
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return BodyText("text/plain; charset=utf-8", bytes);
}
