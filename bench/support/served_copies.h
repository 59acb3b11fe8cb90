#pragma once

#include <filesystem>
#include <string>

#include "support/picture_set.h"

// What is wrong with the copies of the set's pictures that a run left under folder, at any depth:
// each picture must be there exactly once, named <id>.jpg
// (after a prefix ending in a dot), with the served file's bytes, and
// nothing else may be there. Empty when all is well.
std::string FaultInCopies(const std::filesystem::path& folder, const PictureSet& set,
                          const std::filesystem::path& servedRoot);
