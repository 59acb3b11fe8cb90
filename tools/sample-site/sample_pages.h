#pragma once

#include <string>

#include "sample_forum.h"

// The forum site's pages, rendered from the content model with the bytes and headers the
// program reads.
namespace sample_forum {

struct Page {
    std::string contentType;
    std::string body;  // already in the page's character set, not yet content-encoded
    ContentEncoding encoding = ContentEncoding::kIdentity;
};

// imageUrl: the image host's base URL, which the album markup carries.
Page AlbumListPage(const Bar& bar, int page, const std::string& imageUrl);
// pn, rn, ps, pe as the picture list query names them; album null: no such album.
Page PictureListPage(const Album* album, const std::string& imageUrl, int pn, int rn, int ps,
                     int pe, ContentEncoding encoding);
Page CategoryPage();
Page BarListPage(const Category& category, const SubCategory& subCategory, int page);
Page NotFoundPage();

}  // namespace sample_forum
