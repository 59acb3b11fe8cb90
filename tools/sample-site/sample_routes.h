#pragma once

#include <atomic>
#include <string>

namespace httplib {
class Server;
}

namespace sample_forum {

class ImageCache;

// The forum site: album pages, picture lists, the category page and bar lists. Pages name the
// image host by imageUrl.
void AddForumRoutes(httplib::Server& server, const std::string& imageUrl);
// The first pictures asked for are answered 429 Too Many Requests, as a site that limits its rate
// answers: with a Retry-After and an image type, so only the status tells it from a picture.
struct BusyPictures {
    std::atomic<int> left{0};
    int retryAfterSeconds = 1;

    // Whether this request is one of them.
    bool TakeOne();
};

// The image host: covers and pictures, rendered on first request and cached.
void AddImageRoutes(httplib::Server& server, ImageCache& cache, BusyPictures& busy);

}  // namespace sample_forum
