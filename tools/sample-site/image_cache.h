#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sample_images.h"

namespace sample_forum {

// Rendered images by address, the oldest dropped once the cache holds more than its budget.
// Used by every server thread at once.
class ImageCache {
public:
    explicit ImageCache(std::size_t budgetBytes) : budgetBytes_(budgetBytes) {}
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    std::shared_ptr<const ImageFile> Get(const std::string& key, const ImageRecipe& recipe);

private:
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<const ImageFile>> images_;
    std::deque<std::string> order_;
    std::size_t heldBytes_ = 0;
    const std::size_t budgetBytes_;
};

}  // namespace sample_forum
