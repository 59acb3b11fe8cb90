#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/picture_set.h"

// The set's picture addresses on the server at baseUrl, one a line, as xargs reads them.
std::filesystem::path WriteUrlList(const std::filesystem::path& folder, const PictureSet& set,
                                   const std::string& baseUrl);
// The set's picture ids, one a line.
std::filesystem::path WriteIdList(const std::filesystem::path& folder, const PictureSet& set);
// The ids of such a list.
std::vector<std::string> ReadIdList(const std::filesystem::path& file);
