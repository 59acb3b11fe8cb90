// The category links and every category's directory block read from arbitrary page text.
#include <cstdlib>
#include <vector>

#include "fuzz_input.h"
#include "site/catalog_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = fuzz_input::Utf8Text(fuzz_input::Bytes(data, size));
    std::vector<CatalogCategory> categories = ParseCategoryLinks(text);
    for (CatalogCategory& category : categories) {
        ParseCategoryDirectory(category, text);
        for (const CatalogSubCategory& subCategory : category.subCategories) {
            if (subCategory.name.size() > 200) {
                std::abort();
            }
        }
    }
    return 0;
}
