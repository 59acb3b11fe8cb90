#pragma once

#include <string>

// Fetches one catalogue page with a fresh client under the settings' time-out; the page text,
// empty or without markers when the request failed.
std::u16string FetchCatalogPage(const std::u16string& url);
