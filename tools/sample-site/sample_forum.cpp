/*
 * Makes up the content of a sample forum: bars with albums, a category catalog, and the recipes
 * from which images are drawn. Everything is computed from names and numbers, so the same request
 * gives the same answer each time. An album id is its bar's code times 1000 plus the album's
 * number, and a picture id adds the picture's number, so an image recipe can be worked out from
 * the id or path alone, without finding the bar. The named bars and the catalog are built once on
 * first use and then only read; any other bar name is generated when asked for.
 */
#include "sample_forum.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

namespace sample_forum {
namespace {

// One entry of the size tables: png also decides the file extension of a cover, and detail runs
// from 0 (smooth) to 3 (grainiest).
struct Size {
    int width;
    int height;
    bool png;
    int detail;
};

// Covers in the shapes the thumbnail list crops differently: wide, tall, square, nearly square.
constexpr Size kCoverSizes[] = {{300, 200, false, 1}, {200, 300, false, 1}, {240, 240, true, 1},
                                {201, 200, false, 1}, {640, 360, false, 2}, {160, 160, true, 0}};
// Pictures from a few KB (small and smooth) to a few hundred KB (large and grainy).
constexpr Size kPictureSizes[] = {{1600, 1200, false, 3}, {800, 600, false, 1},
                                  {1024, 768, false, 2},  {480, 640, false, 1},
                                  {320, 240, false, 0},   {400, 300, true, 2}};

// Digits and the minus sign are ASCII, so widening each character is a full conversion.
std::u16string Decimal(long long number) {
    std::u16string text;
    for (char c : std::to_string(number)) {
        text.push_back(static_cast<char16_t>(c));
    }
    return text;
}

// Both the cover path and the later check of that path come through here, so they agree on the
// format. Album 1 gets entry 1 (200 x 300, JPEG), album 6 wraps round to entry 0. The number must
// not be negative.
const Size& CoverSize(int albumNumber) {
    return kCoverSizes[albumNumber % std::size(kCoverSizes)];
}

Album MakeAlbum(long long barCode, int number, std::u16string title, int pictureCount) {
    Album album;
    // Bar code 3100101 and album 7 give "3100101007". Numbers must stay below 1000, or the album
    // would run into the next code and could not be recovered with % 1000.
    album.id = std::to_string(barCode * 1000 + number);
    album.title = std::move(title);
    album.pictureCount = pictureCount;
    album.coverPath = "cover/" + album.id + (CoverSize(number).png ? ".png" : ".jpg");
    return album;
}

Bar MakeBar(std::u16string name, PageCharset charset, ContentEncoding encoding) {
    Bar bar;
    bar.name = std::move(name);
    bar.charset = charset;
    bar.encoding = encoding;
    return bar;
}

// Fills the bar up to total albums, titled prefix + number, with counts from countOf.
template <typename CountOf>
void AddNumberedAlbums(Bar& bar, long long barCode, int total, std::u16string_view prefix,
                       CountOf countOf) {
    // Numbering goes on after the albums already present: with nine in the bar and a total of 75,
    // it adds 10 to 75. A bar that already has the total is left alone.
    for (int n = static_cast<int>(bar.albums.size()) + 1; n <= total; ++n) {
        bar.albums.push_back(
            MakeAlbum(barCode, n, std::u16string(prefix) + Decimal(n), countOf(n)));
    }
}

Bar LandscapeBar() {
    constexpr long long kCode = 3100101;
    Bar bar = MakeBar(u"风景", PageCharset::kUtf8InHeader, ContentEncoding::kGzip);
    // The albums whose sizes and titles exercise the picture-list split and the file names.
    const std::pair<std::u16string, int> first[] = {
        {u"秋日山谷", 450}, {u"", 3},      {u"清晨: 湖面", 200},
        {u"去哪儿?", 201},  {u"山/水", 1}, {u"空相册", 0},
        {u"海边日落", 60},  {u"雪山", 40}, {u"森林", 100}};
    for (const auto& [title, count] : first) {
        // The number is the album's place in the list counted from 1, which AddNumberedAlbums
        // below relies on to continue without a gap.
        bar.albums.push_back(
            MakeAlbum(kCode, static_cast<int>(bar.albums.size()) + 1, title, count));
    }
    // Counts run from 1 to 120; album 10, for example, gets 370 % 120 + 1 = 11 pictures.
    AddNumberedAlbums(bar, kCode, 75, u"风景 第", [](int n) { return (n * 37) % 120 + 1; });
    return bar;
}

std::vector<Bar> BuildNamedBars() {
    std::vector<Bar> bars;
    bars.push_back(LandscapeBar());
    bars.push_back(MakeBar(u"sunset", PageCharset::kUndeclared, ContentEncoding::kIdentity));
    AddNumberedAlbums(bars.back(), 3100102, 12, u"Sunset 日落 ",
                      [](int n) { return (n * 13) % 50 + 1; });
    bars.push_back(MakeBar(u"城市 夜景", PageCharset::kGbkInHeader, ContentEncoding::kDeflate));
    AddNumberedAlbums(bars.back(), 3100103, 40, u"夜景 ", [](int n) { return (n * 11) % 80; });
    bars.push_back(MakeBar(u"动漫", PageCharset::kGbkInMeta, ContentEncoding::kGzip));
    AddNumberedAlbums(bars.back(), 3100104, 31, u"动漫壁纸 ",
                      [](int n) { return (n * 17) % 70 + 1; });
    bars.push_back(MakeBar(u"壁纸", PageCharset::kUtf8InMeta, ContentEncoding::kDeflate));
    AddNumberedAlbums(bars.back(), 3100105, 30, u"壁纸精选 ",
                      [](int n) { return (n * 7) % 40 + 5; });
    return bars;
}

// Written out here because std::hash may differ between libraries, while a generated bar has to
// keep its albums. Overflow is intended: unsigned arithmetic wraps.
unsigned NameHash(std::u16string_view name) {
    unsigned hash = 2166136261u;
    for (char16_t c : name) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

Bar GeneratedBar(std::u16string_view name) {
    Bar bar = MakeBar(std::u16string(name), PageCharset::kUtf8InHeader, ContentEncoding::kIdentity);
    // An empty name gives a bar without albums.
    if (name.empty()) {
        return bar;
    }
    const unsigned hash = NameHash(name);
    // Codes lie between 5000000 and 8999999, clear of the named bars' 31001xx. Two names can still
    // share a code, and then their album ids overlap.
    const long long code = 5000000 + hash % 4000000;
    // Between 0 and 44 albums, so a generated bar can be empty. The count lambda stays in unsigned
    // arithmetic until after the remainder, so it yields 0 to 89 and never a negative number.
    AddNumberedAlbums(bar, code, static_cast<int>(hash % 45), bar.name + u" 相册 ",
                      [hash](int n) { return static_cast<int>((hash + n * 29u) % 90); });
    return bar;
}

// "123p0045" into 123 and 45.
bool SplitPictureId(std::string_view id, long long& albumId, int& number) {
    const std::size_t p = id.find('p');
    // The p needs at least one character before it and exactly four after it, the width
    // AlbumPictures writes.
    if (p == std::string_view::npos || p == 0 || id.size() - p != 5) {
        return false;
    }
    const auto album = std::from_chars(id.data(), id.data() + p, albumId);
    const auto picture = std::from_chars(id.data() + p + 1, id.data() + id.size(), number);
    // Each parse must use up its whole part, so "12x3p0045" fails at the x. The tests for > 0
    // reject "0000" and negative numbers, since from_chars accepts a minus sign. The outputs may
    // have been written even when the result is false.
    return album.ec == std::errc() && album.ptr == id.data() + p && picture.ec == std::errc() &&
           picture.ptr == id.data() + id.size() && albumId > 0 && number > 0;
}

SubCategory MakeSubCategory(std::u16string name, std::int32_t id, std::int32_t type, int barCount,
                            std::vector<std::u16string> bars = {}) {
    // The name is moved away here, so the loop has to read sub.name.
    SubCategory sub{std::move(name), id, type, std::move(bars)};
    // Bars given by hand count towards barCount: four given out of 50 leaves the numbers 5 to 50
    // to generate.
    for (int n = static_cast<int>(sub.bars.size()) + 1; n <= barCount; ++n) {
        // every tenth generated bar name holds a blank
        sub.bars.push_back(sub.name + (n % 10 == 0 ? u" " : u"") + Decimal(n));
    }
    return sub;
}

std::vector<Category> BuildCatalog() {
    std::vector<Category> catalog;
    // The categories differ in whether their id is quoted, so the category page holds ids both as
    // strings and as bare numbers.
    catalog.push_back({"entertainment",
                       u"娱乐明星",
                       u"娱乐",
                       12,
                       true,
                       {MakeSubCategory(u"明星", 101, 1, 45), MakeSubCategory(u"综艺", 102, 1, 12),
                        MakeSubCategory(u"电影", 103, 2, 61)}});
    catalog.push_back(
        {"anime",
         u"动漫宅",
         u"动漫",
         7,
         false,
         {MakeSubCategory(u"动画", 201, 1, 25, {u"动漫"}), MakeSubCategory(u"漫画", 202, 1, 20),
          MakeSubCategory(u"游戏", 203, 3, 41)}});
    // The first subcategory lists four of the named bars, so following its links leads to pages in
    // different character sets and encodings.
    catalog.push_back(
        {"travel",
         u"旅游",
         u"地区旅游",
         3,
         true,
         {MakeSubCategory(u"风景", 301, 1, 50, {u"风景", u"城市 夜景", u"sunset", u"壁纸"}),
          MakeSubCategory(u"城市", 302, 2, 33)}});
    catalog.push_back(
        {"sports",
         u"体育",
         u"体育",
         15,
         false,
         {MakeSubCategory(u"足球", 401, 1, 22), MakeSubCategory(u"篮球", 402, 1, 8)}});
    // A category the page links to but gives no directory block.
    catalog.push_back({"more", u"更多", u"", 0, false, {}});
    return catalog;
}

}  // namespace

const std::vector<Bar>& NamedBars() {
    // A local static is initialised once even when several threads arrive together, and the
    // reference stays valid until the program ends.
    static const std::vector<Bar> bars = BuildNamedBars();
    return bars;
}

// Does not fail: a name outside the fixed list gets a generated bar. The result is a copy, so
// pointers from FindAlbum last only as long as the caller's bar.
Bar FindBar(std::u16string_view name) {
    for (const Bar& bar : NamedBars()) {
        if (bar.name == name) {
            return bar;
        }
    }
    return GeneratedBar(name);
}

// The pointer leads into bar.albums and is valid only while that bar exists and its list is
// unchanged; an unknown id gives null.
const Album* FindAlbum(const Bar& bar, std::string_view albumId) {
    for (const Album& album : bar.albums) {
        if (album.id == albumId) {
            return &album;
        }
    }
    return nullptr;
}

std::vector<Picture> AlbumPictures(const Album& album, int first, int count) {
    std::vector<Picture> pictures;
    const int albumNumber = static_cast<int>(std::stoll(album.id) % 1000);
    // first counts from 1. Positions before 1 are lost, not shifted: first = -1 with count = 3
    // covers -1, 0 and 1, so only picture 1 is returned. The end of the album cuts the range in
    // the same way.
    for (int k = std::max(first, 1); k - first < count && k <= album.pictureCount; ++k) {
        const std::u16string numbers = Decimal(albumNumber) + u"-" + Decimal(k);
        char digits[16];
        // Four digits match the fixed width SplitPictureId expects; a number above 9999 would give
        // an id it refuses.
        std::snprintf(digits, sizeof digits, "p%04d", k);
        pictures.push_back({album.id + digits, (k % 25 == 0 ? u"远/近 " : u"相片 ") + numbers});
    }
    return pictures;
}

std::optional<ImageRecipe> CoverRecipe(std::string_view coverPath) {
    constexpr std::string_view kFolder = "cover/";
    // The 5 stands for at least one digit and a four-character extension, which keeps the size() -
    // 4 below from going under zero.
    if (coverPath.substr(0, kFolder.size()) != kFolder || coverPath.size() < kFolder.size() + 5) {
        return std::nullopt;
    }
    const std::string_view name = coverPath.substr(kFolder.size());
    const std::string_view extension = name.substr(name.size() - 4);
    long long albumId = 0;
    const auto parsed = std::from_chars(name.data(), name.data() + name.size() - 4, albumId);
    if (parsed.ec != std::errc() || parsed.ptr != name.data() + name.size() - 4 || albumId <= 0) {
        return std::nullopt;
    }
    const int albumNumber = static_cast<int>(albumId % 1000);
    const Size& size = CoverSize(albumNumber);
    // The extension has to fit the format that the album's number selects: an album ending in 001
    // has a JPEG cover, so its .png path gives nothing.
    if (extension != (size.png ? ".png" : ".jpg")) {
        return std::nullopt;
    }
    // Picture number 0 marks a cover, and the renderer then draws the album number alone.
    return ImageRecipe{size.width, size.height, size.png, albumNumber, 0, size.detail};
}

// Only the form of the id is checked: a well-formed id gets a recipe even if no bar has that album
// or the album has fewer pictures.
std::optional<ImageRecipe> PictureRecipe(std::string_view pictureId) {
    long long albumId = 0;
    int number = 0;
    if (!SplitPictureId(pictureId, albumId, number)) {
        return std::nullopt;
    }
    const int albumNumber = static_cast<int>(albumId % 1000);
    // Consecutive pictures step through the six sizes. Album 1, picture 1 gives (7 + 1) % 6 = 2,
    // the 1024 x 768 entry.
    const Size& size = kPictureSizes[(albumNumber * 7 + number) % std::size(kPictureSizes)];
    return ImageRecipe{size.width, size.height, size.png, albumNumber, number, size.detail};
}

const std::vector<Category>& Catalog() {
    static const std::vector<Category> catalog = BuildCatalog();
    return catalog;
}

// The pointer leads into the static catalog, so it stays valid until the program ends; an unknown
// id gives null.
const SubCategory* FindSubCategory(std::int32_t id) {
    for (const Category& category : Catalog()) {
        for (const SubCategory& sub : category.subCategories) {
            if (sub.id == id) {
                return &sub;
            }
        }
    }
    return nullptr;
}

int BarListPageCount(const SubCategory& subCategory) {
    const int count = static_cast<int>(subCategory.bars.size());
    // Rounds up, so a single bar left over adds a page. An empty subcategory still has one page,
    // which BarListPage needs for its clamp.
    return std::max(1, (count + kBarsPerListPage - 1) / kBarsPerListPage);
}

}  // namespace sample_forum
