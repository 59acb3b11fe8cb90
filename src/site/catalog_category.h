#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CatalogSubCategory {
    std::u16string name;
    std::int32_t id = 0;
    std::int32_t type = 0;

    bool operator==(const CatalogSubCategory&) const = default;
};

// One category of the forum's bar catalogue, as its link and its directory block give it.
struct CatalogCategory {
    std::u16string name;  // the link text until the directory block names it
    std::int32_t id = 0;
    std::u16string key;  // the link's data-for value, naming the directory block
    std::vector<CatalogSubCategory> subCategories;

    bool operator==(const CatalogCategory&) const = default;
};
