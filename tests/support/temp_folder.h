#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Readable by everyone, so a server a bench starts can serve from it.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "vantrel");
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return path_; }
    std::u16string Text() const { return path_.u16string(); }
    // Regular files below the folder, as paths relative to it, sorted.
    std::vector<std::string> Files() const;
    // Every file and folder below the folder that is neither inside one of the allowed
    // sub-folders nor one of them.
    std::vector<std::filesystem::path> EntriesOutside(
        const std::vector<std::string>& allowedFolders) const;
    static std::string Read(const std::filesystem::path& file);

private:
    std::filesystem::path path_;
};

// A new empty sub-folder of parent named name, replacing any earlier one.
std::filesystem::path FreshFolder(const std::filesystem::path& parent, std::string_view name);
