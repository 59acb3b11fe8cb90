/*
 * Turns bar names, album titles, content types and the user's naming settings into folder texts,
 * extensions and file names. Folder texts pass through SafeLevels and file names through
 * SafeFileName, so the joining functions can put them together as they are. Only PictureFolder
 * touches the disk; the others just build text.
 */
#include "download/naming_rules.h"

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "download/path_component.h"
#include "download/picture_folders.h"
#include "download/row_texts.h"

namespace {

// non-overlapping, left to right, letter case significant
void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
    // An empty pattern is found at every position without moving start forward, so the loop below
    // would never end.
    if (from.empty()) {
        return;
    }
    std::u16string result;
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::u16string::npos;
         found = text.find(from, start)) {
        result.append(text, start, found - start);
        result += to;
        start = found + from.size();
    }
    // A match moves start past 0, since the pattern is not empty; 0 therefore means nothing was
    // found and the text stays as it is.
    if (start == 0) {
        return;
    }
    result.append(text, start);
    text.swap(result);
}

void ReplaceCharacters(std::u16string& text, std::u16string_view characters, char16_t by) {
    for (char16_t& unit : text) {
        if (characters.find(unit) != std::u16string_view::npos) {
            unit = by;
        }
    }
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::u16string SafeLevels(std::u16string text) {
    ReplaceCharacters(text, u":*?\"<>|", u'-');
    // both separators make folder levels, as the folder creation reads them
    ReplaceCharacters(text, u"\\", u'/');
    return path_component::SafeFolderPath(text);
}

}  // namespace

std::u16string AlbumFolderText(const std::u16string& barName, const std::u16string& albumTitle) {
    // A "/" inside either name adds a level, and an empty name adds none: "Cats" with "May: 1/2"
    // gives "Cats/May- 1/2".
    return SafeLevels(barName + u"/" + albumTitle);
}

std::u16string BarFolderText(const std::u16string& barName) {
    return SafeLevels(barName);
}

std::u16string PictureFolderText(const std::u16string& downloadFolder,
                                 const std::u16string& albumFolderText) {
    return path_component::JoinPath(downloadFolder, albumFolderText);
}

std::u16string PicturePath(const std::u16string& pictureFolder, const std::u16string& fileName) {
    return path_component::JoinPath(pictureFolder, fileName);
}

std::u16string PictureFolder(const std::u16string& downloadFolder,
                             const std::u16string& albumFolderText) {
    std::u16string folder = PictureFolderText(downloadFolder, albumFolderText);
    EnsurePictureFolder(folder);
    return folder;
}

Extension ExtensionFor(std::string_view contentType) {
    struct Known {
        std::string_view type;
        std::u16string_view extension;
    };
    static constexpr Known kTable[] = {
        {"image/pjpeg", u".jpg"},
        {"image/jpeg", u".jpg"},
        {"image/jpg", u".jpg"},
        {"image/x-png", u".png"},
        {"image/png", u".png"},
        {"image/gif", u".gif"},
        {"image/bmp", u".bmp"},
        {"application/octet-stream", u".jpg"},
        // the formats sites serve today
        {"image/webp", u".webp"},
        {"image/avif", u".avif"},
    };
    const std::string_view type = Trim(contentType);
    for (const Known& known : kTable) {
        // The match is exact once the blanks around the type are gone: " image/png " is
        // recognised, while other letter case or a parameter after the type gives the empty,
        // unrecognised result.
        if (known.type == type) {
            return {std::u16string(known.extension), true};
        }
    }
    return {};
}

std::u16string BuildFileName(const NamingRules& rules, const std::u16string& description,
                             int sequenceNumber, const std::u16string& extension,
                             const std::u16string& albumFolderText) {
    std::u16string name;
    switch (rules.mode) {
        case 0:
            name = rules.prefix + description + rules.suffix;
            break;
        case 1:
            name = rules.prefix + row_texts::Decimal(sequenceNumber) + rules.suffix;
            break;
        case 2:
            name = rules.prefix + RandomName() + rules.suffix;
            break;
        // Any other mode leaves the name empty, so the extension alone goes through the
        // replacements.
        default:
            break;
    }
    name += extension;
    // The order matters: the user's replacement sees the markers and the extension, but not the
    // text later put in for the markers. With the default prefix, description "Cat", number 7 and
    // ".jpg", "?2.Cat.jpg" becomes "7.Cat.jpg". Markers inside a description are filled in too.
    ReplaceAll(name, rules.replaceFrom, rules.replaceTo);
    ReplaceAll(name, u"?1", albumFolderText);
    ReplaceAll(name, u"?2", row_texts::Decimal(sequenceNumber));
    // This runs after "?1" is filled in, because the album folder text brings its own "/" between
    // levels.
    ReplaceCharacters(name, u"/", u'-');
    return path_component::SafeFileName(name);
}

std::u16string RandomName() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // The clock reading's 64 bits are printed as two hex halves, followed by a decimal random
    // number. That is at most 8 + 8 + 11 characters and the closing NUL, which fits the buffer.
    const auto bits = std::bit_cast<uint64_t>(seconds);
    char buffer[40];
    const int length =
        std::snprintf(buffer, sizeof buffer, "%x%x%d", static_cast<unsigned>(bits & 0xFFFFFFFFu),
                      static_cast<unsigned>(bits >> 32), std::rand());
    return row_texts::Ascii(std::string_view(buffer, static_cast<std::size_t>(length)));
}
