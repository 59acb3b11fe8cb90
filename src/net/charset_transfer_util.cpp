#include "net/charset_transfer_util.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

#include <iconv.h>

#include "net/code_page_table.h"

namespace {

struct IconvName {
    int codePage;
    const char* name;
};

// The system converter for each code page that has one here; the others cannot be converted.
constexpr std::array kIconvNames = {
    IconvName{37, "IBM037"},
    IconvName{437, "IBM437"},
    IconvName{500, "IBM500"},
    IconvName{708, "ASMO-708"},
    IconvName{709, "ASMO_449"},
    IconvName{737, "CP737"},
    IconvName{775, "CP775"},
    IconvName{850, "IBM850"},
    IconvName{852, "IBM852"},
    IconvName{855, "IBM855"},
    IconvName{857, "IBM857"},
    IconvName{858, "IBM858"},
    IconvName{860, "IBM860"},
    IconvName{861, "IBM861"},
    IconvName{862, "IBM862"},
    IconvName{863, "IBM863"},
    IconvName{864, "IBM864"},
    IconvName{865, "IBM865"},
    IconvName{866, "IBM866"},
    IconvName{869, "IBM869"},
    IconvName{870, "IBM870"},
    IconvName{874, "WINDOWS-874"},
    IconvName{875, "IBM875"},
    IconvName{932, "WINDOWS-31J"},
    IconvName{936, "GBK"},
    IconvName{949, "UHC"},
    IconvName{950, "CP950"},
    IconvName{1026, "IBM1026"},
    IconvName{1047, "IBM1047"},
    IconvName{1140, "IBM1140"},
    IconvName{1141, "IBM1141"},
    IconvName{1142, "IBM1142"},
    IconvName{1143, "IBM1143"},
    IconvName{1144, "IBM1144"},
    IconvName{1145, "IBM1145"},
    IconvName{1146, "IBM1146"},
    IconvName{1147, "IBM1147"},
    IconvName{1148, "IBM1148"},
    IconvName{1149, "IBM1149"},
    IconvName{1200, "UTF-16LE"},
    IconvName{1201, "UTF-16BE"},
    IconvName{1250, "CP1250"},
    IconvName{1251, "CP1251"},
    IconvName{1252, "CP1252"},
    IconvName{1253, "CP1253"},
    IconvName{1254, "CP1254"},
    IconvName{1255, "CP1255"},
    IconvName{1256, "CP1256"},
    IconvName{1257, "CP1257"},
    IconvName{1258, "CP1258"},
    IconvName{1361, "JOHAB"},
    IconvName{10000, "MACINTOSH"},
    IconvName{10007, "MAC-CYRILLIC"},
    IconvName{10017, "MACUKRAINIAN"},
    IconvName{10029, "MAC-CENTRALEUROPE"},
    IconvName{10079, "MAC-IS"},
    IconvName{12000, "UTF-32LE"},
    IconvName{12001, "UTF-32BE"},
    IconvName{20106, "ISO646-DE"},
    IconvName{20107, "ISO646-SE"},
    IconvName{20108, "ISO646-NO"},
    IconvName{20127, "ASCII"},
    IconvName{20261, "T.61-8BIT"},
    IconvName{20269, "ISO_6937"},
    IconvName{20273, "IBM273"},
    IconvName{20277, "IBM277"},
    IconvName{20278, "IBM278"},
    IconvName{20280, "IBM280"},
    IconvName{20284, "IBM284"},
    IconvName{20285, "IBM285"},
    IconvName{20290, "IBM290"},
    IconvName{20297, "IBM297"},
    IconvName{20420, "IBM420"},
    IconvName{20423, "IBM423"},
    IconvName{20424, "IBM424"},
    IconvName{20866, "KOI8-R"},
    IconvName{20871, "IBM871"},
    IconvName{20880, "IBM880"},
    IconvName{20905, "IBM905"},
    IconvName{20932, "EUC-JP"},
    IconvName{20936, "GB2312"},
    IconvName{20949, "EUC-KR"},
    IconvName{21025, "IBM1025"},
    IconvName{21866, "KOI8-U"},
    IconvName{28591, "ISO-8859-1"},
    IconvName{28592, "ISO-8859-2"},
    IconvName{28593, "ISO-8859-3"},
    IconvName{28594, "ISO-8859-4"},
    IconvName{28595, "ISO-8859-5"},
    IconvName{28596, "ISO-8859-6"},
    IconvName{28597, "ISO-8859-7"},
    IconvName{28598, "ISO-8859-8"},
    IconvName{28599, "ISO-8859-9"},
    IconvName{28603, "ISO-8859-13"},
    IconvName{28605, "ISO-8859-15"},
    IconvName{38598, "ISO-8859-8"},
    IconvName{50220, "ISO-2022-JP"},
    IconvName{50221, "ISO-2022-JP"},
    IconvName{50222, "ISO-2022-JP"},
    IconvName{50225, "ISO-2022-KR"},
    IconvName{50227, "ISO-2022-CN"},
    IconvName{51932, "EUC-JP"},
    IconvName{51936, "EUC-CN"},
    IconvName{51949, "EUC-KR"},
    IconvName{54936, "GB18030"},
    IconvName{65000, "UTF-7"},
    IconvName{65001, "UTF-8"},
};

constexpr const char* kUtf16Native =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

const char* IconvNameOf(int codePage) {
    auto found = std::lower_bound(
        kIconvNames.begin(), kIconvNames.end(), codePage,
        [](const IconvName& entry, int number) { return entry.codePage < number; });
    return (found != kIconvNames.end() && found->codePage == codePage) ? found->name : nullptr;
}

bool IsUnicodeCodePage(int codePage) {
    return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001 ||
           codePage == 65000 || codePage == kUtf8CodePage;
}

// One conversion descriptor per thread and direction, opened on first use and reset before each
// conversion. Opening one per call costs more than a short conversion, and glibc unloads a
// converter module when its last descriptor closes: a module loaded and unloaded on every call
// races under locks that ThreadSanitizer does not see. The first descriptor of each direction
// stays open for the life of the process, so modules load once.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(CachedDescriptor(to, from)) {
        if (IsOpen()) {
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
    }
    bool IsOpen() const { return cd_ != kNotOpen; }
    std::size_t Convert(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
        return iconv(cd_, in, inLeft, out, outLeft);
    }

private:
    static inline const iconv_t kNotOpen = reinterpret_cast<iconv_t>(-1);

    struct Descriptor {
        const char* to;
        const char* from;
        iconv_t cd;
    };

    // Closes this thread's descriptors when the thread ends.
    struct ThreadDescriptors {
        std::vector<Descriptor> open;
        ~ThreadDescriptors() {
            for (const Descriptor& descriptor : open) {
                iconv_close(descriptor.cd);
            }
        }
    };

    static void PinModule(const char* to, const char* from) {
        static std::mutex lock;
        // never destroyed: the pins must outlive every thread's last conversion
        static auto* const pinned = new std::vector<Descriptor>;
        std::lock_guard guard(lock);
        for (const Descriptor& descriptor : *pinned) {
            if (descriptor.to == to && descriptor.from == from) {
                return;
            }
        }
        pinned->push_back({to, from, iconv_open(to, from)});
    }

    // The names come from fixed tables, so their addresses identify the direction.
    static iconv_t CachedDescriptor(const char* to, const char* from) {
        thread_local ThreadDescriptors descriptors;
        for (const Descriptor& descriptor : descriptors.open) {
            if (descriptor.to == to && descriptor.from == from) {
                return descriptor.cd;
            }
        }
        PinModule(to, from);
        const iconv_t cd = iconv_open(to, from);
        if (cd != kNotOpen) {
            descriptors.open.push_back({to, from, cd});
        }
        return cd;
    }

    iconv_t cd_;
};

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

}  // namespace

CharsetTransferUtil& CharsetTransferUtil::Instance() {
    static CharsetTransferUtil instance;
    return instance;
}

CharsetTransferUtil::~CharsetTransferUtil() = default;

std::u16string CharsetTransferUtil::ToText(std::string_view bytes,
                                           std::u16string_view charsetName) const {
    return ToText(bytes, CodePageOf(charsetName));
}

std::string CharsetTransferUtil::ToBytes(std::u16string_view text,
                                         std::u16string_view charsetName) const {
    return ToBytes(text, CodePageOf(charsetName));
}

std::u16string CharsetTransferUtil::ToText(std::string_view bytes, int codePage) const {
    const char* name = IconvNameOf(codePage);
    if (name == nullptr) {
        return {};
    }
    Converter converter(kUtf16Native, name);
    if (!converter.IsOpen()) {
        return {};
    }
    std::u16string text(bytes.size() + 1, u'\0');
    std::size_t used = 0;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    auto replace = [&] {
        if (used == text.size()) {
            text.resize(text.size() * 2);
        }
        text[used++] = u'\uFFFD';
    };
    bool flushing = false;
    while (true) {
        char* out = reinterpret_cast<char*>(text.data() + used);
        std::size_t outLeft = (text.size() - used) * sizeof(char16_t);
        // a null input flushes what a stateful decoder still holds back
        char* nothing = nullptr;
        const std::size_t result =
            converter.Convert(flushing ? &nothing : &in, &inLeft, &out, &outLeft);
        used = text.size() - outLeft / sizeof(char16_t);
        if (result != kFailed) {
            if (flushing) {
                break;
            }
            flushing = true;
        } else if (errno == E2BIG) {
            text.resize(text.size() * 2);
        } else if (errno == EILSEQ && !flushing) {
            replace();
            ++in;
            --inLeft;
        } else if (errno == EINVAL && !flushing) {
            replace();
            inLeft = 0;
        } else {
            return {};
        }
    }
    text.resize(used);
    std::size_t zero = text.find(u'\0');
    if (zero != std::u16string::npos) {
        text.resize(zero);
    }
    return text;
}

std::string CharsetTransferUtil::ToBytes(std::u16string_view text, int codePage) const {
    const char* name = IconvNameOf(codePage);
    if (name == nullptr) {
        return {};
    }
    Converter converter(name, kUtf16Native);
    if (!converter.IsOpen()) {
        return {};
    }
    std::string bytes(3 * text.size() + 1, '\0');
    std::size_t used = 0;
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char16_t);
    // Converts from the current position; answers false on a failure other than bad input.
    auto convert = [&](char** from, std::size_t* fromLeft) {
        while (true) {
            char* out = bytes.data() + used;
            std::size_t outLeft = bytes.size() - used;
            std::size_t result = converter.Convert(from, fromLeft, &out, &outLeft);
            used = bytes.size() - outLeft;
            if (result != kFailed || errno != E2BIG) {
                return result != kFailed || errno == EILSEQ || errno == EINVAL;
            }
            bytes.resize(bytes.size() * 2);
        }
    };
    const char16_t replacement = IsUnicodeCodePage(codePage) ? u'\uFFFD' : u'?';
    auto replace = [&] {
        char* from = reinterpret_cast<char*>(const_cast<char16_t*>(&replacement));
        std::size_t fromLeft = sizeof replacement;
        convert(&from, &fromLeft);
    };
    while (inLeft > 0) {
        if (!convert(&in, &inLeft)) {
            return {};
        }
        if (inLeft == 0) {
            break;
        }
        // Skip the unit the code page cannot take; a whole surrogate pair counts as one.
        const char16_t* unit = reinterpret_cast<const char16_t*>(in);
        std::size_t skip = 1;
        if (inLeft >= 2 * sizeof(char16_t) && unit[0] >= 0xD800 && unit[0] < 0xDC00 &&
            unit[1] >= 0xDC00 && unit[1] < 0xE000) {
            skip = 2;
        }
        replace();
        in += skip * sizeof(char16_t);
        inLeft -= skip * sizeof(char16_t);
    }
    std::size_t resetLeft = bytes.size() - used;
    char* out = bytes.data() + used;
    while (converter.Convert(nullptr, nullptr, &out, &resetLeft) == kFailed && errno == E2BIG) {
        bytes.resize(bytes.size() * 2);
        out = bytes.data() + used;
        resetLeft = bytes.size() - used;
    }
    used = bytes.size() - resetLeft;
    bytes.resize(used);
    return bytes;
}
