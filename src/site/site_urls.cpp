/*
 * Keeps both base URLs in one shared object whose mutex guards each read and write; readers get
 * copies, so nothing they hold changes under them.
 */
#include "site/site_urls.h"

#include <mutex>
#include <utility>

namespace {

struct SiteUrls {
    std::mutex lock;
    std::u16string forum = u"" VANTREL_FORUM_URL;
    std::u16string image = u"" VANTREL_IMAGE_URL;
};

SiteUrls& Urls() {
    // Built on first use, so callers do not depend on the initialisation order of other globals.
    static SiteUrls urls;
    return urls;
}

}  // namespace

std::u16string ForumUrl() {
    std::lock_guard guard(Urls().lock);
    return Urls().forum;
}

std::u16string ImageUrl() {
    std::lock_guard guard(Urls().lock);
    return Urls().image;
}

void OverrideSiteUrlsForTesting(std::u16string forumUrl, std::u16string imageUrl) {
    std::lock_guard guard(Urls().lock);
    Urls().forum = std::move(forumUrl);
    Urls().image = std::move(imageUrl);
}

void AppendDecimal(std::u16string& url, std::int32_t number) {
    for (char c : std::to_string(number)) {
        url.push_back(static_cast<char16_t>(c));
    }
}
