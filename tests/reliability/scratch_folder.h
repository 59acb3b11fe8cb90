#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the temporary folder, removed with everything in it by the destructor.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const std::filesystem::path& Path() const { return path_; }
    // Every file and folder below the scratch folder that is neither inside one of the allowed
    // sub-folders nor one of them.
    std::vector<std::filesystem::path> EntriesOutside(
        const std::vector<std::string>& allowedFolders) const;

private:
    std::filesystem::path path_;
};
