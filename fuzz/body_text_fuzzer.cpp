// A page body turned into text with each source of its charset: the Content-Type value, the meta
// tag, the UTF-8 default, and a named charset given straight to the converter. Valid text that
// its charset's converter takes there and back unchanged comes back unchanged by each of the three.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "fuzz_input.h"
#include "net/body_text.h"
#include "net/charset_transfer_util.h"

namespace {

constexpr std::u16string_view kCharsets[] = {
    u"GBK",         u"gb2312",     u"utf-8",       u"big5",
    u"shift_jis",   u"euc-jp",     u"iso-2022-jp", u"UTF-16",
    u"unicodeFFFE", u"utf-32",     u"utf-32BE",    u"utf-7",
    u"hz-gb-2312",  u"GB18030",    u"IBM037",      u"x-mac-japanese",
    u"koi8-r",      u"x-cp20936",  u"Johab",       u"windows-1252",
    u"us-ascii",    u"x-iscii-de", u"no-such-set", u"",
};

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void CheckNoZeroUnit(const std::u16string& text) {
    Check(text.find(u'\0') == std::u16string::npos);
}

// Text read as UTF-8 is valid; the page text ends at a zero unit, so the round trip does too.
void CheckRoundTrip(std::string_view input, bool fullSet) {
    std::u16string text = fuzz_input::Utf8Text(input);
    text.resize(std::min(text.find(u'\0'), text.size()));
    const std::u16string_view charset = fullSet ? u"GB18030" : u"utf-8";
    const CharsetTransferUtil& util = CharsetTransferUtil::Instance();
    const std::string bytes = util.ToBytes(text, charset);
    // the system's GB18030 leaves out some private-use characters; those become '?'
    if (bytes.empty() || util.ToText(bytes, charset) != text) {
        return;
    }
    const std::string name = fullSet ? "GB18030" : "utf-8";
    Check(BodyText("text/html; charset=" + name, bytes) == text);
    const std::string meta = "<meta content=\"text/html; charset=" + name + "\">";
    Check(BodyText({}, meta + bytes) == fuzz_input::Utf8Text(meta) + text);
    if (!fullSet && bytes.find("content=\"text/html; charset=") == std::string::npos) {
        Check(BodyText({}, bytes) == text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::string_view input = fuzz_input::Bytes(data + 2, size - 2);
    CheckRoundTrip(input, data[1] % 2 == 0);
    switch (data[0] % 3) {
        case 0: {
            // the first line is the Content-Type value, the rest the body
            const std::size_t newline = input.find('\n');
            const std::string_view contentType = input.substr(0, newline);
            const std::string_view body =
                newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
            CheckNoZeroUnit(BodyText(contentType, body));
            break;
        }
        case 1:
            CheckNoZeroUnit(BodyText({}, input));
            break;
        default: {
            const std::u16string_view charset = kCharsets[data[1] % std::size(kCharsets)];
            const CharsetTransferUtil& util = CharsetTransferUtil::Instance();
            const std::u16string text = util.ToText(input, charset);
            CheckNoZeroUnit(text);
            util.ToBytes(text, charset);
            util.ToBytes(fuzz_input::Utf16Units(input), charset);
            break;
        }
    }
    return 0;
}
