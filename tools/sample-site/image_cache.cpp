#include "image_cache.h"

namespace sample_forum {

std::shared_ptr<const ImageFile> ImageCache::Get(const std::string& key,
                                                 const ImageRecipe& recipe) {
    {
        std::lock_guard guard(lock_);
        if (auto found = images_.find(key); found != images_.end()) {
            return found->second;
        }
    }
    // render outside the lock: two threads may render the same image, the first one is kept
    auto image = std::make_shared<const ImageFile>(RenderImage(recipe));
    std::lock_guard guard(lock_);
    auto [at, inserted] = images_.emplace(key, image);
    if (!inserted) {
        return at->second;
    }
    order_.push_back(key);
    heldBytes_ += image->bytes.size();
    while (heldBytes_ > budgetBytes_ && order_.size() > 1) {
        auto oldest = images_.find(order_.front());
        heldBytes_ -= oldest->second->bytes.size();
        images_.erase(oldest);
        order_.pop_front();
    }
    return image;
}

}  // namespace sample_forum
