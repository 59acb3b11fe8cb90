#pragma once

#include <filesystem>
#include <string_view>

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Readable by everyone, so a server started by the bench can serve from it.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix);
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A new empty sub-folder of parent named name, replacing any earlier one.
std::filesystem::path FreshFolder(const std::filesystem::path& parent, std::string_view name);
