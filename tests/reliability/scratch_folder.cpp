/*
 * Makes a uniquely named folder, lists what lies in it outside given sub-folders, and deletes it
 * at the end.
 */
#include "reliability/scratch_folder.h"

#include <cstdlib>
#include <system_error>

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-reliability-XXXXXX");
    // mkdtemp replaces the X's inside pattern itself, so pattern then holds the real name.
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

ScratchFolder::~ScratchFolder() {
    // With an error code, a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::filesystem::path> ScratchFolder::EntriesOutside(
    const std::vector<std::string>& allowedFolders) const {
    std::vector<std::filesystem::path> outside;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
        const std::filesystem::path relative = entry.path().lexically_relative(path_);
        // Only the first component counts: "downloads/a/b.jpg" is judged by "downloads".
        const std::string top = relative.begin()->string();
        bool allowed = false;
        for (const std::string& folder : allowedFolders) {
            allowed = allowed || top == folder;
        }
        if (!allowed) {
            outside.push_back(entry.path());
        }
    }
    return outside;
}
