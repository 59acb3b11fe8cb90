#pragma once

#include <filesystem>
#include <string>

#include "support/picture_set.h"

// The set's picture addresses on the server at baseUrl, one a line, as xargs reads them.
std::filesystem::path WriteUrlList(const std::filesystem::path& folder, const PictureSet& set,
                                   const std::string& baseUrl);
// The same as a curl configuration file, one url line a picture.
std::filesystem::path WriteCurlConfig(const std::filesystem::path& folder, const PictureSet& set,
                                      const std::string& baseUrl);
// Regular files under folder, at any depth.
std::size_t CountFiles(const std::filesystem::path& folder);
