// A bar list page on arbitrary text, for an arbitrary page number: every name it answers stands
// in the text, in order, between the name marker and the end of its paragraph.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_input.h"
#include "site/bar_list.h"

namespace {

constexpr std::u16string_view kBarName = u"<p class=\"ba_name\">";
constexpr std::u16string_view kParagraphEnd = u"</p>";

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t page = 0;
    if (size < sizeof page) {
        return 0;
    }
    std::memcpy(&page, data, sizeof page);
    const std::u16string text =
        fuzz_input::Utf8Text(fuzz_input::Bytes(data + sizeof page, size - sizeof page));
    const BarListPage result = ParseBarListPage(text, page);
    std::size_t from = 0;
    for (const std::u16string& name : result.barNames) {
        Check(name.find(kParagraphEnd) == std::u16string::npos);
        std::u16string entry(kBarName);
        entry += name;
        entry += kParagraphEnd;
        const std::size_t at = text.find(entry, from);
        Check(at != std::u16string::npos);
        from = at + kBarName.size() + name.size();
    }
    return 0;
}
