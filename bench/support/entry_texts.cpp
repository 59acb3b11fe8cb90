/*
 * Builds picture texts from the loop index alone, so equal arguments give equal lists. Both
 * addresses of a picture share one id, and the index divided by 200 numbers its album: pictures 0
 * to 199 fall in album 0, picture 200 opens album 1.
 */
#include "support/entry_texts.h"

namespace {

std::u16string Number(long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::vector<PictureTexts> MakePictureTexts(int count, const std::u16string& imageUrl) {
    std::vector<PictureTexts> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Counting from 1000000 keeps the ids equally long up to index 8,999,999.
        const std::u16string id = u"8d5494eef01f3a29c8f6b5b39a25bc315c60" + Number(1000000 + i);
        texts.push_back({u"http://imgsrc.forum.test/forum/w%3D580/sign=9a3b2f6e/" + id + u".jpg",
                         imageUrl + u"/forum/pic/item/" + id + u".jpg",
                         u"风景壁纸 高清 第" + Number(i) + u"张",
                         u"风景壁纸 第" + Number(i / 200) + u"辑", u"壁纸", std::u16string()});
    }
    return texts;
}
