/*
 * Keeps a set's addresses or ids in text files, one a line, and reads the ids back. The set's name
 * is part of the file name, so a list replaces an earlier one for the same name in that folder.
 */
#include "support/url_lists.h"

#include <fstream>

namespace {

std::string PictureAddress(const std::string& baseUrl, const std::string& id) {
    // The path repeats the folders of PictureFolderUnder, so the two must change together.
    return baseUrl + "/forum/pic/item/" + id + ".jpg";
}

}  // namespace

std::filesystem::path WriteUrlList(const std::filesystem::path& folder, const PictureSet& set,
                                   const std::string& baseUrl) {
    const std::filesystem::path file = folder / ("urls-" + set.name + ".txt");
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& id : set.ids) {
        out << PictureAddress(baseUrl, id) << '\n';
    }
    return file;
}

std::filesystem::path WriteIdList(const std::filesystem::path& folder, const PictureSet& set) {
    const std::filesystem::path file = folder / ("ids-" + set.name + ".txt");
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& id : set.ids) {
        out << id << '\n';
    }
    return file;
}

std::vector<std::string> ReadIdList(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> ids;
    // A file that is empty or cannot be opened gives no ids.
    for (std::string id; std::getline(in, id);) {
        ids.push_back(id);
    }
    return ids;
}
