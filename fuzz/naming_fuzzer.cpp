// The naming rules with arbitrary bar, album, description and naming texts: the path stays inside
// the download folder and every part of it fits in a file name.
#include <cstdlib>
#include <string>
#include <vector>

#include "download/naming_rules.h"
#include "fuzz_input.h"

namespace {

constexpr std::u16string_view kDownloadFolder = u"/downloads";
constexpr std::size_t kMaxNameBytes = 255;

// A lone surrogate counts as the three bytes of the replacement character it becomes.
std::size_t Utf8Length(std::u16string_view text) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pair) {
            bytes += 4;
            ++i;
        } else {
            bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        }
    }
    return bytes;
}

void CheckInsideDownloadFolder(const std::u16string& path) {
    if (!path.starts_with(std::u16string(kDownloadFolder) + u"/")) {
        std::abort();
    }
    const std::vector<std::u16string> parts =
        fuzz_input::Split(std::u16string_view(path).substr(kDownloadFolder.size() + 1), u'/');
    int depth = 0;
    for (const std::u16string& part : parts) {
        if (Utf8Length(part) > kMaxNameBytes) {
            std::abort();
        }
        depth += part == u".." ? -1 : (part.empty() || part == u".") ? 0 : 1;
        if (depth < 0) {
            std::abort();
        }
    }
    if (parts.back() == u"." || parts.back() == u"..") {
        std::abort();
    }
}

std::u16string Field(const std::vector<std::u16string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::u16string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // a zero unit separates bar, album, description, prefix, suffix, replaceFrom and replaceTo
    const std::vector<std::u16string> fields =
        fuzz_input::Split(fuzz_input::Utf16Units(fuzz_input::Bytes(data + 2, size - 2)), u'\0');
    NamingRules rules;
    rules.mode = data[0] % 4;
    rules.prefix = Field(fields, 3);
    rules.suffix = Field(fields, 4);
    rules.replaceFrom = Field(fields, 5);
    rules.replaceTo = Field(fields, 6);
    const int sequenceNumber = data[1];
    const std::u16string extension = (data[0] & 0x80) != 0 ? u".jpg" : u"";

    const std::u16string album = AlbumFolderText(Field(fields, 0), Field(fields, 1));
    const std::u16string folder = PictureFolderText(std::u16string(kDownloadFolder), album);
    const std::u16string name =
        BuildFileName(rules, Field(fields, 2), sequenceNumber, extension, album);
    CheckInsideDownloadFolder(folder + u"/" + name);
    return 0;
}
