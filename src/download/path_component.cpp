/*
 * Makes single names and whole paths fit for the file system, and checks that a path stays below a
 * folder. Lengths are measured in UTF-8 bytes although the texts are UTF-16, so every cut goes
 * through CharacterBytes, which steps over a surrogate pair as one character. SafeFolderPath
 * applies SafeFolderName level by level; LiesWithin relies on JoinPath to bring the folder into
 * one form before comparing.
 */
#include "download/path_component.h"

#include <algorithm>

namespace path_component {
namespace {

// an extension longer than this is more likely a sentence with a dot in it
constexpr std::size_t kMaxExtensionLength = 16;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

// UTF-8 bytes of the character starting at text[i], and how many units it takes.
std::size_t CharacterBytes(std::u16string_view text, std::size_t i, std::size_t& units) {
    const char16_t unit = text[i];
    units = 1;
    if (unit < 0x80) {
        return 1;
    }
    if (unit < 0x800) {
        return 2;
    }
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        units = 2;
        return 4;
    }
    // A surrogate without its partner also counts as 3 bytes and one unit.
    return 3;
}

bool IsDotName(std::u16string_view name) {
    return name == u"." || name == u"..";
}

// a NUL would end the name the file system sees; the other controls garble listings
bool IsControl(char16_t unit) {
    return unit < 0x20 || unit == 0x7F;
}

std::u16string WithoutControls(std::u16string_view name) {
    std::u16string clean(name);
    for (char16_t& unit : clean) {
        if (IsControl(unit)) {
            unit = u'-';
        }
    }
    return clean;
}

}  // namespace

std::size_t Utf8Length(std::u16string_view text) {
    std::size_t bytes = 0;
    for (std::size_t i = 0, units = 0; i < text.size(); i += units) {
        bytes += CharacterBytes(text, i, units);
    }
    return bytes;
}

std::u16string_view CutToBytes(std::u16string_view text, std::size_t maxBytes) {
    std::size_t bytes = 0;
    std::size_t i = 0;
    for (std::size_t units = 0; i < text.size(); i += units) {
        const std::size_t next = CharacterBytes(text, i, units);
        // A character that does not fit whole is left out: "aé" cut to 2 bytes gives "a", as "é"
        // alone needs 2.
        if (bytes + next > maxBytes) {
            break;
        }
        bytes += next;
    }
    return text.substr(0, i);
}

std::u16string SafeFolderName(std::u16string_view name) {
    if (IsDotName(name)) {
        return u"-";
    }
    // The cut is a view into the temporary from WithoutControls, so it must be copied within this
    // same expression.
    return std::u16string(CutToBytes(WithoutControls(name), kMaxBytes));
}

std::u16string SafeFileName(std::u16string_view rawName) {
    if (IsDotName(rawName)) {
        return u"-";
    }
    std::u16string clean = WithoutControls(rawName);
    const std::u16string_view name = clean;
    if (Utf8Length(name) <= kMaxBytes) {
        return clean;
    }
    std::u16string_view extension;
    const std::size_t dot = name.rfind(u'.');
    // The length includes the dot. A dot in first place starts no extension, so such a name is cut
    // as a whole.
    if (dot != std::u16string_view::npos && dot > 0 && name.size() - dot <= kMaxExtensionLength) {
        extension = name.substr(dot);
    }
    const std::u16string_view stem = name.substr(0, name.size() - extension.size());
    // At most 16 units of extension take at most 48 bytes, so the subtraction cannot wrap; ".jpg"
    // leaves 251 bytes for the stem.
    std::u16string safe(CutToBytes(stem, kMaxBytes - Utf8Length(extension)));
    safe += extension;
    return safe;
}

std::u16string SafeFolderPath(std::u16string_view path) {
    std::u16string safe;
    std::size_t start = 0;
    while (start <= path.size()) {
        // Without a further "/" the part runs to the end, and start then moves past the size and
        // ends the loop. "a//b/" gives "a/b".
        const std::size_t slash = std::min(path.find(u'/', start), path.size());
        if (slash > start) {
            if (!safe.empty()) {
                safe += u'/';
            }
            safe += SafeFolderName(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    return safe;
}

std::u16string JoinPath(std::u16string_view first, std::u16string_view second) {
    std::u16string joined;
    joined.reserve(first.size() + 1 + second.size());
    for (const std::u16string_view part : {first, std::u16string_view(u"/"), second}) {
        for (const char16_t unit : part) {
            // A "/" is skipped when the result already ends in one, even across the joints: "/a/"
            // and "/b/" give "/a/b". An empty first part still leaves the leading "/".
            if (unit != u'/' || joined.empty() || joined.back() != u'/') {
                joined += unit;
            }
        }
    }
    if (joined.size() > 1 && joined.back() == u'/') {
        joined.pop_back();
    }
    return joined;
}

bool LiesWithin(std::u16string_view folder, std::u16string_view path) {
    std::u16string prefix = JoinPath(folder, u"");
    // An empty folder joins to "/", which would otherwise accept paths from the root, so folder
    // itself is tested.
    if (prefix.empty() || folder.empty()) {
        return false;
    }
    // The closing "/" keeps "/a/bc" from counting as inside "/a/b"; the root already ends in one.
    if (prefix != u"/") {
        prefix += u'/';
    }
    if (!path.starts_with(prefix) || path.size() == prefix.size()) {
        return false;
    }
    std::u16string_view below = path.substr(prefix.size());
    while (true) {
        const std::size_t slash = below.find(u'/');
        const std::u16string_view name = below.substr(0, slash);
        // A trailing "/" leaves an empty last name, so "/a/b/" is refused for folder "/a".
        if (name.empty() || name == u"." || name == u"..") {
            return false;
        }
        if (slash == std::u16string_view::npos) {
            return true;
        }
        below.remove_prefix(slash + 1);
    }
}

}  // namespace path_component
