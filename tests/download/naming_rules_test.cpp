/*
 * Tests how file names, folders and full paths are built from the naming rules and from text that
 * may hold separators, control characters or dots. AlbumFolderText cleans the bar and album into a
 * relative folder, PictureFolderText puts it below the download folder, BuildFileName makes the
 * name with the extension from ExtensionFor, and PicturePath joins the two. The checks work on
 * text alone, so none of the folders has to exist.
 */
#include "download/naming_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "download/path_component.h"
#include "settings/file_system_path.h"

namespace {

// Mode 0 builds the name from prefix, description and suffix, mode 1 puts the sequence number in
// the middle and mode 2 a random name; with another mode just the extension is left.
NamingRules Rules(std::u16string prefix, std::u16string suffix, int mode,
                  std::u16string replaceFrom = {}, std::u16string replaceTo = {}) {
    return {std::move(prefix), std::move(suffix), mode, std::move(replaceFrom),
            std::move(replaceTo)};
}

// Expected and actual text are compared as UTF-8 so that a failed check prints readable names.
std::string Utf8(const std::u16string& text) {
    return FileSystemPath(text);
}

struct NameCase {
    const char* what;
    NamingRules rules;
    std::u16string description;
    int sequenceNumber;
    std::string contentType;
    std::u16string expected;
};

// The replacement runs before the escapes are filled in: "?2." with "?" replaced by nothing
// becomes "2." and is then plain text, while untouched it gives the sequence number. Separators
// and control characters become "-", so "../../x" under number 4 gives "4...-..-x.png"; a name
// that is ".." as a whole becomes "-". Strings holding a NUL are built with their length, since a
// plain literal would end there.
TEST(NamingRulesTest, FileNames) {
    const std::u16string album = u"bar/album";
    const NameCase cases[] = {
        {"defaults", NamingRules(), u"风景", 12, "image/jpeg", u"12.风景.jpg"},
        {"sequence mode", Rules(u"p_", u"_s", 1), u"风景", 7, "image/png", u"p_7_s.png"},
        {"empty description", Rules(u"", u"", 0), u"", 1, "image/gif", u".gif"},
        {"unknown mode", Rules(u"x", u"y", 3), u"d", 1, "image/bmp", u".bmp"},
        {"blanks around the type", NamingRules(), u"d", 1, "  image/jpeg \t", u"1.d.jpg"},
        {"type with a parameter", NamingRules(), u"d", 1, "image/jpeg; q=1", u"1.d"},
        {"type in capitals", NamingRules(), u"d", 1, "IMAGE/JPEG", u"1.d"},
        {"octet stream", NamingRules(), u"d", 1, "application/octet-stream", u"1.d.jpg"},
        {"no type", NamingRules(), u"d", 1, "", u"1.d"},
        {"webp", NamingRules(), u"d", 1, "image/webp", u"1.d.webp"},
        {"avif", NamingRules(), u"d", 1, " image/avif", u"1.d.avif"},
        {"replacement reaches the extension", Rules(u"?2.", u"", 0, u".jpg", u".jpeg"), u"d", 3,
         "image/jpeg", u"3.d.jpeg"},
        {"replacement before the escapes", Rules(u"?2.", u"", 0, u"?", u""), u"风景", 12,
         "image/jpeg", u"2.风景.jpg"},
        {"other escapes stay", Rules(u"?3?9?", u"", 0), u"d", 1, "image/gif", u"?3?9?d.gif"},
        {"album name escape", Rules(u"?1_", u"", 0), u"d", 1, "image/gif", u"bar-album_d.gif"},
        {"dot-dot description", Rules(u"", u"", 0), u"..", 1, "", u"-"},
        {"dot-dot path description", NamingRules(), u"../../x", 4, "image/png", u"4...-..-x.png"},
        {"absolute description", Rules(u"", u"", 0), u"/abs", 1, "", u"-abs"},
        {"NUL in the description", NamingRules(), std::u16string(u"same\0one", 8), 2, "image/jpeg",
         u"2.same-one.jpg"},
        {"controls and DEL", Rules(u"\x01", u"\x1f", 0), u"a\tb\nc\x7f", 1, "image/png",
         u"-a-b-c--.png"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Extension extension = ExtensionFor(c.contentType);
        // An unrecognised type and an empty extension go together, so a caller may test either.
        // The type has to match exactly once blanks around it are gone: capitals or a parameter
        // make it unknown.
        EXPECT_EQ(extension.recognised, !extension.text.empty());
        EXPECT_EQ(
            Utf8(BuildFileName(c.rules, c.description, c.sequenceNumber, extension.text, album)),
            Utf8(c.expected));
    }
}

// The limit is 255 bytes of UTF-8, not characters. "1." and ".jpg" take 6, which leaves 249 for
// the description: 83 characters of 3 bytes.
TEST(NamingRulesTest, LongDescriptionIsCutAtACharacterKeepingTheExtension) {
    const std::u16string description(200, u'风');  // 600 bytes
    const std::u16string name = BuildFileName(NamingRules(), description, 1, u".jpg", u"b/a");
    EXPECT_EQ(path_component::Utf8Length(name), 255u);
    EXPECT_EQ(name, u"1." + std::u16string(83, u'风') + u".jpg");

    const std::u16string emoji = u"\U0001F600";
    std::u16string pairs;
    for (int i = 0; i < 100; ++i) {
        pairs += emoji;
    }
    // Each emoji is two UTF-16 units and 4 bytes. 63 of them make 252 bytes and a 64th would pass
    // 255; an even unit count shows that no surrogate pair was split.
    const std::u16string cut = BuildFileName(Rules(u"", u"", 0), pairs, 1, u"", u"b/a");
    EXPECT_EQ(cut.size() % 2, 0u);
    EXPECT_EQ(path_component::Utf8Length(cut), 252u);
}

// The parts run together without a separator, so the pattern can ask for no more than lowercase
// hex digits, at least three, with a decimal one last.
TEST(NamingRulesTest, RandomNameIsTwoHexNumbersAndADecimal) {
    EXPECT_THAT(Utf8(RandomName()), testing::MatchesRegex("[0-9a-f]+[0-9a-f]+[0-9]+"));
    const std::u16string name = BuildFileName(Rules(u"r_", u"", 2), u"d", 1, u".gif", u"b/a");
    EXPECT_THAT(Utf8(name), testing::MatchesRegex("r_[0-9a-f]+\\.gif"));
}

struct FolderCase {
    std::u16string bar;
    std::u16string album;
    std::u16string downloadFolder;
    std::u16string albumText;
    std::u16string pictureFolder;
};

// A slash or backslash in a title splits it into nested folders, and empty parts are dropped. Each
// part is then cleaned by itself: "../../etc" gives "-/-/etc", so the result can't climb out of
// the download folder, while "?." becomes "-." and keeps its dot.
TEST(NamingRulesTest, Folders) {
    const FolderCase cases[] = {
        {u"bar", u"album", u"/pics", u"bar/album", u"/pics/bar/album"},
        {u"c?d", u"a:b", u"/pics", u"c-d/a-b", u"/pics/c-d/a-b"},
        {u"b*\"<>|", u"a", u"/pics/", u"b-----/a", u"/pics/b-----/a"},
        {u"bar", u"x/y\\z", u"/pics", u"bar/x/y/z", u"/pics/bar/x/y/z"},
        {u"bar", u"..", u"/pics", u"bar/-", u"/pics/bar/-"},
        {u"..", u".", u"/pics", u"-/-", u"/pics/-/-"},
        {u"bar", u"../../etc", u"/pics", u"bar/-/-/etc", u"/pics/bar/-/-/etc"},
        {u"bar", u"/abs", u"/pics", u"bar/abs", u"/pics/bar/abs"},
        {u"/abs", u"album", u"/pics", u"abs/album", u"/pics/abs/album"},
        {u"bar", u"//double//slash//", u"/pics", u"bar/double/slash", u"/pics/bar/double/slash"},
        {u"bar/", u"\\", u"/pics//", u"bar", u"/pics/bar"},
        {u"", u"", u"/pics/", u"", u"/pics"},
        {u"bar", u"?.", u"/pics", u"bar/-.", u"/pics/bar/-."},
        {std::u16string(u"b\0r", 3), u"a\r\nb\x7f", u"/pics", u"b-r/a--b-", u"/pics/b-r/a--b-"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(Utf8(c.bar + u" " + c.album));
        const std::u16string albumText = AlbumFolderText(c.bar, c.album);
        EXPECT_EQ(Utf8(albumText), Utf8(c.albumText));
        // Built from the cleaned album text, not from the raw titles; an empty one leaves the
        // download folder itself, without a trailing slash.
        EXPECT_EQ(Utf8(PictureFolderText(c.downloadFolder, albumText)), Utf8(c.pictureFolder));
    }
}

// Repeated, leading and trailing slashes collapse into single separators. The result starts at the
// root even for an empty folder, so "" and "x" give "/x".
TEST(NamingRulesTest, PathsJoinWithoutAnEmptyComponent) {
    const std::u16string_view cases[][3] = {
        {u"/pics/bar/a", u"1.d.jpg", u"/pics/bar/a/1.d.jpg"},
        {u"/pics/bar/a/", u"1.d.jpg", u"/pics/bar/a/1.d.jpg"},
        {u"/pics//bar", u"//x//y//", u"/pics/bar/x/y"},
        {u"/", u"x", u"/x"},
        {u"", u"x", u"/x"},
        {u"/", u"", u"/"},
    };
    for (const auto& [folder, name, path] : cases) {
        EXPECT_EQ(Utf8(PicturePath(std::u16string(folder), std::u16string(name))),
                  Utf8(std::u16string(path)));
    }
}

// The comparison goes by whole names, so "/pictures" isn't below "/pics". A path with an empty,
// "." or ".." part is refused even where it would resolve to a place inside, and an empty folder
// contains nothing, although joining treats it as the root.
TEST(NamingRulesTest, APathLiesWithinAFolderOnlyByNamesBelowIt) {
    const struct {
        std::u16string_view folder;
        std::u16string_view path;
        bool within;
    } cases[] = {
        {u"/pics", u"/pics/bar/a/1.jpg", true},
        {u"/pics/", u"/pics/1.jpg", true},
        {u"/", u"/x", true},
        {u"/pics", u"/pics", false},
        {u"/pics", u"/pics/", false},
        {u"/pics", u"/pictures/1.jpg", false},
        {u"/pics", u"/pics/../etc/x", false},
        {u"/pics", u"/pics/./x", false},
        {u"/pics", u"/pics//x", false},
        {u"/pics", u"/other/x", false},
        {u"", u"/x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(path_component::LiesWithin(c.folder, c.path), c.within)
            << Utf8(std::u16string(c.path));
    }
}

// The limit holds for one folder name, not for the text as a whole: 255 one-byte letters stay, and
// "bar/" isn't counted.
TEST(NamingRulesTest, LongAlbumTitleIsCutToOneFolderName) {
    const std::u16string albumText = AlbumFolderText(u"bar", std::u16string(300, u'a'));
    EXPECT_EQ(albumText, u"bar/" + std::u16string(255, u'a'));
}

}  // namespace
