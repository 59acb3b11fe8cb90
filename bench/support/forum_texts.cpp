/*
 * Generates input for scan benchmarks from the arguments alone, so repeated runs scan identical
 * text. AlbumPageText sets AlbumMarkup blocks between two stretches of Filler, and PictureListText
 * joins PictureEntry objects into one JSON response; both are UTF-16. GbkPageBytes stands apart
 * and yields raw bytes for work on undecoded pages.
 */
#include "support/forum_texts.h"

#include <cstdint>

namespace {

// to_string gives only ASCII digits and a minus sign, so copying char by char is a correct
// widening to UTF-16.
std::u16string Number(long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Markup that stands between the parts a scan reads: navigation, styles and script data.
std::u16string Filler(int lines) {
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
        text += u"<li class=\"nav_item j_nav_item\" data-index=\"" + Number(i) +
                u"\"><a href=\"/f?kw=%E5%A3%81%E7%BA%B8&amp;fr=nav&amp;pn=" + Number(i) +
                u"\" class=\"nav_link\" title=\"图片 壁纸 分类\">精品区 " + Number(i) +
                u"</a></li>\n<script>PageData.list.push({\"id\": " + Number(7000 + i) +
                u", \"name\": \"栏目\", \"visible\": true});</script>\n";
    }
    return text;
}

std::u16string AlbumMarkup(const std::u16string& imageUrl, int index) {
    // The base doesn't fit a 32-bit int, so the sum is done in long. Album 0 gets 3100000000 and
    // album 1 gets 3100007919; the same id goes into the data attribute, both links and the
    // cover's address.
    const std::u16string id = Number(3100000000L + index * 7919L);
    return u"<div class=\"grbm_ele_wrapper\" data-tid=\"" + id +
           u"\">\n  <div class=\"grbm_ele\">\n    <a class=\"grbm_ele_a grbm_ele_big\" "
           u"hidefocus=\"true\" target=\"_blank\" href=\"/p/" +
           id + u"\">\n      <div class=\"grbm_ele_cover\"><img src=\"" + imageUrl +
           u"/forum/w%3D200/sign=4c0bd1e5a1cc7cd9fa2d34d109002104/b7fd5266d0160924" + id +
           u".jpg\" class=\"grbm_ele_img\" width=\"200\" height=\"200\" alt=\"\"></div>\n"
           u"      <span class=\"grbm_ele_pic_amount pic_amount_big\">" +
           Number(12 + index * 37) +
           u"</span>\n    </a>\n    <div class=\"grbm_ele_title\"><a href=\"/p/" + id +
           u"\" title=\"风景壁纸 第" + Number(index) + u"辑 高清\" target=\"_blank\">风景壁纸 第" +
           Number(index) +
           u"辑</a></div>\n    <div class=\"grbm_ele_info\"><span class=\"grbm_ele_author\">"
           u"楼主</span> <span class=\"grbm_ele_time\">2014-08-02 10:" +
           Number(10 + index) + u"</span></div>\n  </div>\n</div>\n";
}

std::u16string PictureEntry(int index) {
    const std::u16string id = u"8d5494eef01f3a29c8f6b5b39a25bc315c60" + Number(100000 + index);
    const std::u16string host = u"http:\\/\\/imgsrc.forum.test\\/forum\\/";
    return u"{\"pic_id\":\"" + id +
           u"\",\"pic_type\":\"jpg\",\"descr\":\"\\u98ce\\u666f\\u58c1\\u7eb8 " + Number(index) +
           u"\",\"add_time\":" + Number(1406990000L + index) +
           u",\"width\":1920,\"height\":1080,\"murl\":\"" + host + u"w%3D580\\/sign=9a3b2f6e\\/" +
           id + u".jpg\",\"purl\":\"" + host + u"pic\\/item\\/" + id + u".jpg\",\"user_id\":" +
           Number(570000 + index) +
           u",\"user_name\":\"\\u58c1\\u7eb8\\u541b\",\"comment_amount\":" + Number(index % 9) +
           u",\"is_top\":0}";
}

}  // namespace

std::u16string AlbumPageText(const std::u16string& imageUrl, int albums) {
    std::u16string text =
        u"<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" "
        u"content=\"text/html; charset=gbk\"><title>壁纸吧_图册</title>\n";
    text += Filler(240);
    // The totals grow with albums and are not the sum of the amounts in the blocks: 30 albums give
    // 330 here and 12000 below.
    text += u"</head><body>\n<div class=\"catalog_a\"><span class=\"catalog_a_amount\">(" +
            Number(albums * 11) + u")</span></div>\n";
    text += u"<div class=\"picture_amount_total\">共有图片 " + Number(albums * 400) +
            u" 张</div>\n<div class=\"grbm_list\">\n";
    for (int i = 0; i < albums; ++i) {
        text += AlbumMarkup(imageUrl, i);
    }
    text += u"</div>\n";
    text += Filler(80);
    text += u"</body></html>\n";
    return text;
}

std::u16string PictureListText(int pictures) {
    std::u16string text = u"{\"no\":0,\"error\":\"\",\"data\":{\"pic_amount\":" + Number(pictures) +
                          u",\"title\":\"\\u98ce\\u666f\",\"pic_list\":[";
    for (int i = 0; i < pictures; ++i) {
        // The comma goes before each entry but the first, so the list stays valid JSON, and no
        // pictures leave an empty array.
        text += (i == 0 ? u"" : u",") + PictureEntry(i);
    }
    text += u"]}}";
    return text;
}

// Appends whole chunks while they fit and fills the rest with line breaks, so the result has
// exactly size bytes and no two-byte character is cut. A chunk is 59 + 96 + 7 = 162 bytes: for
// size 1000 six chunks make 972, a seventh would not fit, and 28 line breaks follow.
std::string GbkPageBytes(std::size_t size) {
    const std::string tag = "<div class=\"post_content\" data-field=\"{&quot;pid&quot;:1}\">";
    std::string bytes;
    bytes.reserve(size);
    // The fixed start gives the same bytes on each call; the state runs on from chunk to chunk, so
    // the text varies within a page.
    std::uint32_t state = 12345;
    std::string chunk;
    while (true) {
        chunk = tag;
        for (int i = 0; i < 48; ++i) {
            // Unsigned arithmetic wraps at 2^32 by definition. The characters are taken from bit 8
            // and bit 16 upwards because the lowest bits of such a generator repeat after a few
            // steps.
            state = state * 1664525u + 1013904223u;
            // first-level GB2312 hanzi: lead bytes 0xB0 to 0xD6, trail bytes 0xA1 to 0xFE
            chunk += static_cast<char>(0xB0 + (state >> 8) % 39);
            chunk += static_cast<char>(0xA1 + (state >> 16) % 94);
        }
        chunk += "</div>\n";
        if (bytes.size() + chunk.size() > size) {
            break;
        }
        bytes += chunk;
    }
    bytes.resize(size, '\n');
    return bytes;
}
