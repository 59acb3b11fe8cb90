#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "site/catalog_category.h"

// One page of a sub-category's bars.
struct BarListPage {
    std::vector<std::u16string> barNames;  // exactly as they stand in the page
    std::int32_t totalPages = 0;
    // false when the site was not reached or did not answer; the page then holds no names
    bool siteAnswered = true;

    bool operator==(const BarListPage&) const = default;
};

// The address of page (from 1) of the sub-category's bars; the names are percent-encoded.
std::u16string BuildBarListUrl(const CatalogCategory& category,
                               const CatalogSubCategory& subCategory, std::int32_t page);

BarListPage FetchBarListPage(const CatalogCategory& category, const CatalogSubCategory& subCategory,
                             std::int32_t page);

// The bar names of the page text and its page count; without a last-page link the page asked
// for counts as the last one.
BarListPage ParseBarListPage(std::u16string_view text, std::int32_t page);
