/*
 * Reads a folder tree into memory as a map from relative path to content, so two trees can be
 * compared as two maps. PicturesByName takes the result of FilesBelow and gives it new keys
 * through WithoutSequence.
 */
#include "support/files_below.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// std::regex would do, but trips a false warning of GCC 12 under the sanitizers
std::string WithoutSequence(const fs::path& relative) {
    const std::string name = relative.filename().string();
    const std::size_t dot = name.find('.');
    // Only digits before the first dot count as a number, and at least one is needed: "12.cat.jpg"
    // becomes "cat.jpg", while "a1.jpg" and ".jpg" stay as they are.
    const bool numbered = dot != std::string::npos && dot > 0 &&
                          std::all_of(name.begin(), name.begin() + static_cast<long>(dot),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
    return (relative.parent_path() / (numbered ? name.substr(dot + 1) : name)).string();
}

}  // namespace

std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream file(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << file.rdbuf();
            files[fs::relative(entry.path(), folder).string()] = bytes.str();
        }
    }
    return files;
}

std::map<std::string, std::string> PicturesByName(const fs::path& folder) {
    std::map<std::string, std::string> pictures;
    for (auto& [path, bytes] : FilesBelow(folder)) {
        // Names in one folder that differ only in their number share a key, and the later path
        // replaces the earlier.
        pictures[WithoutSequence(path)] = std::move(bytes);
    }
    return pictures;
}
