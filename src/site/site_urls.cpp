/*
 * Supplies the base addresses, reading the network options anew on each call so that a change
 * reaches the next address built.
 */
#include "site/site_urls.h"

#include <utility>

#include "net/network_options.h"

std::u16string ForumUrl() {
    std::u16string url = CurrentNetworkOptions().forumUrl;
    return url.empty() ? DefaultForumUrl() : url;
}

std::u16string ImageUrl() {
    std::u16string url = CurrentNetworkOptions().imageUrl;
    return url.empty() ? DefaultImageUrl() : url;
}

std::u16string DefaultForumUrl() {
    return u"" VANTREL_FORUM_URL;
}

std::u16string DefaultImageUrl() {
    return u"" VANTREL_IMAGE_URL;
}

// An empty argument brings back the build's address for that host.
void OverrideSiteUrlsForTesting(std::u16string forumUrl, std::u16string imageUrl) {
    NetworkOptions options = CurrentNetworkOptions();
    options.forumUrl = std::move(forumUrl);
    options.imageUrl = std::move(imageUrl);
    SetNetworkOptions(std::move(options));
}

void AppendDecimal(std::u16string& url, std::int32_t number) {
    for (char c : std::to_string(number)) {
        // Digits and the minus sign are ASCII, so widening each char gives the right UTF-16 unit.
        url.push_back(static_cast<char16_t>(c));
    }
}
