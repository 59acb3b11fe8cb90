#pragma once

#include <cstdint>
#include <string>

// The forum site's and the image host's base URLs (scheme and host, no trailing "/"), fixed at
// build time by VANTREL_FORUM_URL and VANTREL_IMAGE_URL.
std::u16string ForumUrl();
std::u16string ImageUrl();

// Points every later site address at a test's own server. Tests only.
void OverrideSiteUrlsForTesting(std::u16string forumUrl, std::u16string imageUrl);

// Appends number in decimal, as the site's addresses carry numbers.
void AppendDecimal(std::u16string& url, std::int32_t number);
