#include "net/charset_transfer_util.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include <iconv.h>

#include "net/code_page_table.h"

namespace {

constexpr const char* kUtf16Native =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

const char* IconvNameOf(int codePage) {
    auto found =
        std::lower_bound(CodePageTable.begin(), CodePageTable.end(), codePage,
                         [](const CodePageRow& row, int number) { return row.codePage < number; });
    return (found != CodePageTable.end() && found->codePage == codePage) ? found->iconvName
                                                                         : nullptr;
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

// Code pages whose codes below 0x80 are ASCII, one byte each. Requests, headers and paths are
// mostly ASCII: they convert without a pass through a converter.
bool KeepsAscii(int codePage) {
    return codePage == kGbkCodePage || codePage == kUtf8CodePage;
}

template <typename Unit>
bool AllAscii(std::basic_string_view<Unit> units) {
    return std::all_of(units.begin(), units.end(),
                       [](Unit unit) { return static_cast<std::uint16_t>(unit) < 0x80; });
}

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
    if (KeepsAscii(codePage) && AllAscii(bytes)) {
        return std::u16string(bytes.begin(), std::find(bytes.begin(), bytes.end(), '\0'));
    }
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
    if (KeepsAscii(codePage) && AllAscii(text)) {
        return std::string(text.begin(), text.end());
    }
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
