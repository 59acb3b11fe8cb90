/*
 * Builds the pages and bodies that the hostile server sends: an album list, a picture list, small
 * and patterned pictures, and gzip streams of zeros. The album id ties them together:
 * HostileAlbumPage puts it into each link, and PictureList takes it to pick the matching
 * description. Most functions build a new string on each call and share nothing; GzipBomb keeps
 * its results for the life of the process.
 */
#include "reliability/hostile_pages.h"

#include <map>
#include <mutex>

#include <zlib.h>

namespace hostile_pages {

namespace {

std::string Repeat(std::string_view text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// The title goes into the attribute without escaping, so the control characters of album 4 reach
// the client as raw bytes.
std::string AlbumMarkup(const std::string& imageUrl, int albumId) {
    const std::string id = std::to_string(albumId);
    return "<li><a class=\"grbm_ele_a grbm_ele_big\" hidefocus=\"true\" target=\"_blank\" "
           "href=\"/p/" +
           id + "\"><img src=\"" + imageUrl + "/forum/cover" + id +
           ".jpg\"></a><span class=\"grbm_ele_pic_amount \">1</span><a title=\"" +
           HostileAlbumTitle(albumId) + "\">album</a></li>\n";
}

std::string Deflated(std::size_t zeros) {
    z_stream stream{};
    // 15 + 16: a gzip header and trailer around the deflate stream
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return {};
    }
    const std::string block(std::size_t{1} << 20, '\0');
    std::string output;
    char chunk[1 << 16];
    std::size_t left = zeros;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        // One block of zeros serves as input again and again: 272 MiB take 272 rounds, and no more
        // than 1 MiB of input is ever held.
        const std::size_t take = std::min(left, block.size());
        left -= take;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
        stream.avail_in = static_cast<uInt>(take);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            // Z_FINISH may come only with the last block. It makes deflate write the trailer and
            // return Z_STREAM_END, which ends the outer loop.
            result = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            // A chunk filled to the brim may mean that more output is waiting, so deflate runs
            // again until it leaves room.
            output.append(chunk, sizeof chunk - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return output;
}

}  // namespace

std::string HostileAlbumTitle(int albumId) {
    switch (albumId) {
        case 1:
            return "..";
        case 2:
            return "../../vantrel-hostile-x";
        case 3:
            return "/vantrel-hostile-abs";
        case 4:
            return "ctl\x01\x1f\x7f\t\nend";
        default:
            return Repeat("\xe9\x95\xbf", 300);  // 300 characters, 900 bytes
    }
}

std::string HostilePictureDescription(int albumId) {
    switch (albumId) {
        case 1:
            return "..";
        case 2:
            return "..\\/..\\/vantrel-hostile-y";
        case 3:
            return "\\/vantrel-hostile-abs-file";
        case 4:
            return "ctl\\u0001\\u001f\x02\\u007f\\u0009end";
        default:
            return Repeat("\xe9\x95\xbf", 300);
    }
}

std::string HostileAlbumPage(const std::string& imageUrl) {
    std::string page =
        "<html><head><meta charset=\"utf-8\"></head><body>"
        "<span class=\"catalog_a_amount\">(" +
        std::to_string(kHostileNameCount) +
        ")</span><div class=\"picture_amount_total\">\xe5\x85\xb1\xe6\x9c\x89\xe5\x9b\xbe"
        "\xe7\x89\x87 5 \xe5\xbc\xa0</div><ul>\n";
    for (int id = 1; id <= kHostileNameCount; ++id) {
        page += AlbumMarkup(imageUrl, id);
    }
    return page + "</ul></body></html>";
}

std::string PictureList(int albumId) {
    const std::string id = "p" + std::to_string(albumId);
    return "{\"data\":{\"pic_amount\":1,\"pic_list\":[{\"pic_id\":\"" + id + "\",\"descr\":\"" +
           HostilePictureDescription(albumId) + "\",\"murl\":\"http:\\/\\/m\\/" + id +
           ".jpg\",\"purl\":\"http:\\/\\/p\\/" + id + ".jpg\"}]}}";
}

std::string SmallPicture() {
    // The length 20 is needed because the literal holds zero bytes and would otherwise end at the
    // first. The whole picture has 20 + 2000 + 2 = 2022 bytes.
    return std::string("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20) +
           std::string(2000, '\x55') + "\xff\xd9";
}

std::string PacedPicture() {
    std::string picture = SmallPicture();
    picture.resize(std::size_t{64} << 10);
    // The pattern starts before the end marker of the small picture and overwrites it. Its period
    // of 251 does not divide 4096, so a 4 KiB piece at the wrong place differs: offset 4096 holds
    // 80, not 0.
    for (std::size_t i = 2000; i < picture.size() - 2; ++i) {
        picture[i] = static_cast<char>(i % 251);
    }
    picture[picture.size() - 2] = '\xff';
    picture[picture.size() - 1] = '\xd9';
    return picture;
}

const std::string& GzipBomb(std::size_t bytes) {
    static std::mutex mutex;
    static std::map<std::size_t, std::string> made;
    // The lock is held while the stream is made, so a second caller waits instead of compressing
    // again. Map entries do not move, so the returned reference stays valid after the lock is
    // gone.
    std::lock_guard lock(mutex);
    auto found = made.find(bytes);
    if (found == made.end()) {
        found = made.emplace(bytes, Deflated(bytes)).first;
    }
    return found->second;
}

}  // namespace hostile_pages
