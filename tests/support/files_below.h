#pragma once

#include <filesystem>
#include <map>
#include <string>

// Every file below folder by its path there, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::filesystem::path& folder);

// The same, a leading sequence number ("12.") dropped from each file's name, so two runs that
// numbered the same pictures apart compare equal.
std::map<std::string, std::string> PicturesByName(const std::filesystem::path& folder);
