/*
 * Makes a uniquely named folder that lives as long as its object, and named sub-folders that start
 * out empty.
 */
#include "support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

TempFolder::TempFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // The six X's are replaced in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    path_ = pattern;
    // mkdtemp gives access to the owner alone; this widens it to 0755.
    std::filesystem::permissions(
        path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                   std::filesystem::perms::others_exec);
}

TempFolder::~TempFolder() {
    // With an error code to fill, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path FreshFolder(const std::filesystem::path& parent, std::string_view name) {
    const std::filesystem::path folder = parent / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
