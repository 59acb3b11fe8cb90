/*
 * Picks the words of one language and fills in the placeholders %1 to %9 in a single pass; a
 * placeholder without a value stays as written.
 */
#include "cli/cli_text.h"

#include <vector>

std::string Say(UiLanguage language, const CliText& text,
                std::initializer_list<std::string_view> values) {
    const std::string_view words = language == UiLanguage::kEnglish ? text.english : text.chinese;
    const std::vector<std::string_view> filling(values);
    std::string said;
    said.reserve(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        // At the last character this is '\0', so a closing % is copied unchanged and nothing past
        // the end is read.
        const char next = i + 1 < words.size() ? words[i + 1] : '\0';
        const std::size_t index = static_cast<std::size_t>(next - '1');
        // a value's own "%2" is never read as a placeholder: values are put in once
        if (words[i] == '%' && next >= '1' && next <= '9' && index < filling.size()) {
            said += filling[index];
            ++i;
        } else {
            said += words[i];
        }
    }
    return said;
}
