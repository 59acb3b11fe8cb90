/*
 * Builds the records by counting: the index goes into the picture's id and description, and its
 * album number is the index divided by 200, so pictures 0 to 199 share album 0 and picture 200
 * opens album 1.
 */
#include "support/entry_texts.h"

#include <utility>

namespace {

std::u16string Number(long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::vector<QueuedPicture> MakeQueuedPictures(int count, const std::u16string& imageUrl) {
    std::vector<QueuedPicture> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Counting from 1000000 keeps the number at seven digits, so ids have equal length for any
        // count up to 9,000,000.
        const std::u16string id = u"8d5494eef01f3a29c8f6b5b39a25bc315c60" + Number(1000000 + i);
        PictureRecord picture;
        picture.mediumUrl = u"http://imgsrc.forum.test/forum/w%3D580/sign=9a3b2f6e/" + id + u".jpg";
        picture.pictureUrl = imageUrl + u"/forum/pic/item/" + id + u".jpg";
        picture.description = u"风景壁纸 高清 第" + Number(i) + u"张";
        picture.albumTitle = u"风景壁纸 第" + Number(i / 200) + u"辑";
        texts.push_back({std::move(picture), u"壁纸", std::u16string(), std::u16string()});
    }
    return texts;
}
