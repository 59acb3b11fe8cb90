#pragma once

#include <string>

struct CatalogPageText {
    // empty or without markers when the request failed
    std::u16string text;
    // false when no response head arrived: the site was not reached or did not answer
    bool siteAnswered = false;
};

// Fetches one catalogue page with a fresh client under the settings' time-out.
CatalogPageText FetchCatalogPage(const std::u16string& url);
