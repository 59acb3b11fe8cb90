#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return path_; }
    std::u16string Text() const { return path_.u16string(); }
    // Regular files below the folder, as paths relative to it, sorted.
    std::vector<std::string> Files() const;
    static std::string Read(const std::filesystem::path& file);

private:
    std::filesystem::path path_;
};
