/*
 * Builds the pages of the sample forum as strings, each with its content type and the encoding it
 * is to be sent in; the body itself is left uncompressed. The HTML builders for albums and bars
 * assemble UTF-8 text and pass it through InCharset last, which converts it and decides where, if
 * anywhere, the character set is named. The picture list, category page and 404 page are always
 * UTF-8. Page numbers count from 1, and values below that are treated as the first page.
 */
#include "sample_pages.h"

#include <algorithm>
#include <cstdio>

#include "sample_text.h"

namespace sample_forum {
namespace {

constexpr const char* kUtf8Html = "text/html; charset=utf-8";

std::string MetaTag(const char* charset) {
    return std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
           charset + "\">\n";
}

// Puts a UTF-8 page into the bar's character set and names it where the bar names it.
Page InCharset(PageCharset charset, const std::string& head, const std::string& rest,
               ContentEncoding encoding) {
    // The page arrives in two parts so that the meta tag can go between them, at the start of the
    // head and before the title's non-ASCII text.
    Page page;
    page.encoding = encoding;
    switch (charset) {
        case PageCharset::kUtf8InHeader:
            page.contentType = kUtf8Html;
            page.body = head + MetaTag("utf-8") + rest;
            break;
        case PageCharset::kUtf8InMeta:
            // The header names no character set, so a reader has to find it in the meta tag.
            page.contentType = "text/html";
            page.body = head + MetaTag("utf-8") + rest;
            break;
        case PageCharset::kGbkInHeader:
            // the meta tag disagrees on purpose: the header wins
            page.contentType = "text/html; charset=GBK";
            // The tag is converted along with the text, which is harmless: ASCII characters have
            // the same bytes in GBK.
            page.body = Utf8ToGbk(head + MetaTag("utf-8") + rest);
            break;
        case PageCharset::kGbkInMeta:
            page.contentType = "text/html";
            // The tag says gb2312 while the body is GBK, a larger set, so a reader has to decode
            // the smaller name as GBK to get every character.
            page.body = Utf8ToGbk(head + MetaTag("gb2312") + rest);
            break;
        case PageCharset::kUndeclared:
            // The body stays UTF-8 but nothing says so; a reader has to work it out from the
            // bytes.
            page.contentType = "text/html";
            page.body = head + rest;
            break;
    }
    return page;
}

void AppendAlbum(std::string& html, const Album& album, const std::string& imageUrl) {
    html += "<div class=\"grbm_ele_wrapper\">\n";
    html += "<a class=\"grbm_ele_a grbm_ele_big\" hidefocus=\"true\" target=\"_blank\" href=\"/p/" +
            album.id + "\">\n";
    // The path starts with a slash, so imageUrl is expected without one at its end. The fixed 200
    // x 200 is the display size, whatever the cover's real shape.
    html += "<div class=\"grbm_ele_pic\"><img src=\"" + imageUrl + "/forum/" + album.coverPath +
            "\" width=\"200\" height=\"200\"></div>\n";
    html += "<span class=\"grbm_ele_pic_amount grbm_ele_big_pic_amount\">" +
            std::to_string(album.pictureCount) + "</span>\n";
    html += "<div class=\"grbm_ele_title\" title=\"" + ToUtf8(album.title) + "\">" +
            ToUtf8(album.title) + "</div>\n</a>\n</div>\n";
}

long long PictureTotal(const Bar& bar) {
    long long total = 0;
    for (const Album& album : bar.albums) {
        total += album.pictureCount;
    }
    return total;
}

std::string BarListAddress(const Category& category, const SubCategory& sub, int page) {
    // the site's own links carry the names percent-encoded
    auto encoded = [](std::u16string_view name) {
        std::string out;
        // The loop variable is unsigned because a negative char would widen to more than two hex
        // digits. Every byte is escaped, plain letters too, so "s" becomes %73; the buffer holds
        // exactly the percent sign, two digits and the terminator.
        for (unsigned char c : ToUtf8(name)) {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
        return out;
    };
    return "/f/index/forumpark?cn=" + encoded(sub.name) + "&ci=" + std::to_string(sub.id) +
           "&pcn=" + encoded(category.name) + "&pci=" + std::to_string(category.id) +
           "&ct=" + std::to_string(sub.type) + "&st=new&pn=" + std::to_string(page);
}

}  // namespace

Page AlbumListPage(const Bar& bar, int page, const std::string& imageUrl) {
    const std::string name = ToUtf8(bar.name);
    const std::string head = "<!DOCTYPE html>\n<html>\n<head>\n";
    std::string rest = "<title>" + name + "吧 相册</title>\n</head>\n<body>\n";
    rest += "<div class=\"catalog_a\"><a class=\"catalog_a_all\" href=\"#\">全部相册</a>";
    rest += "<span class=\"catalog_a_amount\">(" + std::to_string(bar.albums.size()) +
            ")</span></div>\n";
    rest += "<div class=\"picture_amount_total\">共有图片 " + std::to_string(PictureTotal(bar)) +
            " 张</div>\n<div class=\"grbm_bd\">\n";
    // A page beyond the end makes first larger than the list: the page then has no albums but
    // still shows the totals for the whole bar.
    const std::size_t first = static_cast<std::size_t>(std::max(page, 1) - 1) * kAlbumsPerPage;
    for (std::size_t i = first; i < bar.albums.size() && i < first + kAlbumsPerPage; ++i) {
        AppendAlbum(rest, bar.albums[i], imageUrl);
    }
    rest += "</div>\n</body>\n</html>\n";
    return InCharset(bar.charset, head, rest, bar.encoding);
}

Page PictureListPage(const Album* album, const std::string& imageUrl, int pn, int rn, int ps,
                     int pe, ContentEncoding encoding) {
    Page page;
    page.contentType = "application/json; charset=utf-8";
    page.encoding = encoding;
    // An unknown album is reported inside the JSON through a non-zero "no", with an empty data
    // object.
    if (album == nullptr) {
        page.body = "{\"no\":2230104,\"error\":\"album not found\",\"data\":{}}";
        return page;
    }
    // pn and rn choose a page, ps and pe a range within it. With pn = 2, rn = 200, ps = 1 and pe =
    // 40 the range is 201 to 240, and an album of 201 pictures cuts it to the last one. The
    // arithmetic is in long long because the product can exceed an int.
    const long long offset = static_cast<long long>(std::max(pn, 1) - 1) * std::max(rn, 0);
    const long long first = offset + std::max(ps, 1);
    const long long last = std::min<long long>(offset + pe, album->pictureCount);
    std::string json =
        "{\"no\":0,\"error\":\"\",\"data\":{\"pic_amount\":" + std::to_string(album->pictureCount) +
        ",\"pic_list\":[";
    // Past this test both ends lie between 1 and the picture count, so the casts to int lose
    // nothing. A pe below ps ends up here too and gives an empty list.
    if (first <= album->pictureCount && last >= first) {
        bool comma = false;
        for (const Picture& picture :
             AlbumPictures(*album, static_cast<int>(first), static_cast<int>(last - first + 1))) {
            json += comma ? ",{" : "{";
            comma = true;
            // The text is in descr, while title is always empty and the sizes are always 0, so a
            // client cannot learn them here. The links end in .jpg even for pictures drawn as PNG,
            // as the id alone decides the format.
            json += "\"pic_id\":\"" + picture.id + "\",\"title\":\"\",\"descr\":\"" +
                    JsonEscaped(picture.description) + "\",\"murl\":\"" +
                    JsonEscaped(FromUtf8(imageUrl + "/forum/abpic/item/" + picture.id + ".jpg")) +
                    "\",\"purl\":\"" +
                    JsonEscaped(FromUtf8(imageUrl + "/forum/pic/item/" + picture.id + ".jpg")) +
                    "\",\"width\":0,\"height\":0}";
        }
    }
    json += "]}}";
    page.body = json;
    return page;
}

Page CategoryPage() {
    std::string html = "<!DOCTYPE html>\n<html>\n<head>\n" + MetaTag("utf-8") +
                       "<title>贴吧分类</title>\n</head>\n<body>\n<ul class=\"class_list\">\n";
    for (const Category& category : Catalog()) {
        html += "<li><a class=\"class_item\" data-for=\"" + category.key + "\" href=\"#" +
                category.key + "\">" + ToUtf8(category.linkText) + "</a></li>\n";
    }
    html += "</ul>\n<script>\nvar forumClass = {";
    bool comma = false;
    for (const Category& category : Catalog()) {
        // A category without a name is linked in the list above but gets no entry in the script,
        // so a reader must cope with a link that has no data.
        if (category.name.empty()) {
            continue;
        }
        // A flag instead of the index, because skipped categories would otherwise leave a stray
        // comma. The inner loop skips nothing and can go by its index.
        html += comma ? "," : "";
        comma = true;
        const std::string id = std::to_string(category.id);
        html += "\"" + category.key + "\":{\"directory_group\":[{\"name\":\"" +
                JsonEscaped(category.name) +
                "\",\"id\":" + (category.quotedId ? "\"" + id + "\"" : id) + ",\"menu\":[";
        for (std::size_t i = 0; i < category.subCategories.size(); ++i) {
            const SubCategory& sub = category.subCategories[i];
            html += (i > 0 ? "," : "") + std::string("{\"name\":\"") + JsonEscaped(sub.name) +
                    "\",\"id\":" + std::to_string(sub.id) +
                    ",\"type\":" + std::to_string(sub.type) + "}";
        }
        html += "]}]}";
    }
    html += "};\n</script>\n</body>\n</html>\n";
    return {kUtf8Html, html, ContentEncoding::kGzip};
}

Page BarListPage(const Category& category, const SubCategory& sub, int page) {
    const int pages = BarListPageCount(sub);
    // A page past the end shows the last one, unlike AlbumListPage, which comes out empty. The
    // page count is at least 1, so the bounds of the clamp are in order.
    const int shown = std::clamp(page, 1, pages);
    std::string rest = "<title>" + ToUtf8(sub.name) + "</title>\n</head>\n<body>\n";
    rest += "<div class=\"ba_list\">\n";
    const std::size_t first = static_cast<std::size_t>(shown - 1) * kBarsPerListPage;
    for (std::size_t i = first; i < sub.bars.size() && i < first + kBarsPerListPage; ++i) {
        const std::string name = ToUtf8(sub.bars[i]);
        // The name goes into this link as it is and is converted with the page, so its bytes are
        // GBK, whereas the paging links below carry percent-encoded UTF-8.
        rest += "<div class=\"ba_info\"><a href=\"/f?kw=" + name +
                "\"><div class=\"ba_content\"><p class=\"ba_name\">" + name +
                "</p><p class=\"ba_desc\">" + name + "吧</p></div></a></div>\n";
    }
    rest += "</div>\n<div class=\"pagination\">";
    // The last page has neither link, which is how a reader following "next" knows to stop.
    if (shown < pages) {
        rest += "<a href=\"" + BarListAddress(category, sub, shown + 1) + "\">下一页</a>";
        rest += "<a href=\"" + BarListAddress(category, sub, pages) + "\">尾页</a>";
    }
    rest += "</div>\n</body>\n</html>\n";
    // Bar lists use one fixed character set and encoding, whatever the bars on them use for their
    // own pages.
    return InCharset(PageCharset::kGbkInMeta, "<!DOCTYPE html>\n<html>\n<head>\n", rest,
                     ContentEncoding::kDeflate);
}

Page NotFoundPage() {
    return {kUtf8Html, "<html><body><h1>404 Not Found</h1></body></html>\n",
            ContentEncoding::kIdentity};
}

}  // namespace sample_forum
