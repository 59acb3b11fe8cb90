/*
 * Creates, inspects and removes a scratch folder on disk for one test. The constructor has mkdtemp
 * pick a unique name and stores it in path_, which the other members walk or delete. The two
 * listing methods walk the whole tree, one for file names to compare, the other for entries in
 * unexpected places. FreshFolder works on its own and needs no TempFolder.
 */
#include "support/temp_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <stdlib.h>

TempFolder::TempFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so pattern must be a writable string and
    // holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
    namespace fs = std::filesystem;
    // mkdtemp creates the folder for its owner alone (0700); this widens it to 0755.
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Files() const {
    std::vector<std::string> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(path_)) {
        if (item.is_regular_file()) {
            files.push_back(std::filesystem::relative(item.path(), path_).string());
        }
    }
    // Directory iteration has no specified order, so sorting lets tests compare against a fixed
    // list.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::filesystem::path> TempFolder::EntriesOutside(
    const std::vector<std::string>& allowedFolders) const {
    std::vector<std::filesystem::path> outside;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
        const std::filesystem::path relative = entry.path().lexically_relative(path_);
        // Only the first path component decides: with "a" allowed, "a" and "a/b.txt" are skipped,
        // while "ab" and "c/a" are reported.
        const std::string top = relative.begin()->string();
        if (std::find(allowedFolders.begin(), allowedFolders.end(), top) == allowedFolders.end()) {
            outside.push_back(entry.path());
        }
    }
    return outside;
}

std::string TempFolder::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path FreshFolder(const std::filesystem::path& parent, std::string_view name) {
    // name must be relative, because joining an absolute path would drop parent.
    const std::filesystem::path folder = parent / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
