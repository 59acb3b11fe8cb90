#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace sample_forum {

class ImageCache;

// The forum site: album pages, picture lists, the category page and bar lists. Pages name the
// image host by imageUrl.
void AddForumRoutes(httplib::Server& server, const std::string& imageUrl);
// The image host: covers and pictures, rendered on first request and cached.
void AddImageRoutes(httplib::Server& server, ImageCache& cache);

}  // namespace sample_forum
