#pragma once

#include <string>

#include "sample_forum.h"

namespace sample_forum {

struct ImageFile {
    std::string contentType;  // "image/jpeg" or "image/png"
    std::string bytes;
};

// A gradient in the album's colours with the album number (and the picture number) drawn
// large, grainy as its detail asks; the same recipe always gives the same bytes.
ImageFile RenderImage(const ImageRecipe& recipe);

}  // namespace sample_forum
