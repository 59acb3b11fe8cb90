#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "site/catalog_category.h"

// The page of the forum site that holds the category links and their directory blocks.
std::u16string CategoryPageUrl();

// Reads the category page; empty when it cannot be read, and none when the site did not answer.
std::optional<std::vector<CatalogCategory>> LoadCatalogCategories();

// One category per link of the page, in page order, named by its link text.
std::vector<CatalogCategory> ParseCategoryLinks(std::u16string_view text);

// Takes the category's name, id and sub-categories from its directory block in the page text;
// keeps what it has read so far when the block ends early.
void ParseCategoryDirectory(CatalogCategory& category, std::u16string_view text);
