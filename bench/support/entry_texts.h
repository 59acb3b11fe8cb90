#pragma once

#include <string>
#include <vector>

// The six texts of one queued picture, as the album view hands them over.
struct PictureTexts {
    std::u16string mediumUrl;
    std::u16string pictureUrl;
    std::u16string description;
    std::u16string albumTitle;
    std::u16string barName;
    std::u16string referer;
};

// count pictures of albums of 200, their addresses on imageUrl, texts as long as the site's.
std::vector<PictureTexts> MakePictureTexts(int count, const std::u16string& imageUrl);
