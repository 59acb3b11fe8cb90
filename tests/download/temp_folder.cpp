/*
 * Creates a uniquely named folder for a test, lists and reads the files in it, and deletes it at
 * the end.
 */
#include "temp_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stdlib.h>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-dl-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, which holds the
    // real path only after the call.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Files() const {
    std::vector<std::string> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(path_)) {
        if (item.is_regular_file()) {
            files.push_back(std::filesystem::relative(item.path(), path_).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string TempFolder::Read(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
