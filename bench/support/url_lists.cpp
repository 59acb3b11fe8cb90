#include "support/url_lists.h"

#include <fstream>

namespace {

std::string PictureAddress(const std::string& baseUrl, const std::string& id) {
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

std::filesystem::path WriteCurlConfig(const std::filesystem::path& folder, const PictureSet& set,
                                      const std::string& baseUrl) {
    const std::filesystem::path file = folder / ("curl-" + set.name + ".cfg");
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& id : set.ids) {
        out << "url = \"" << PictureAddress(baseUrl, id) << "\"\n";
    }
    return file;
}

std::size_t CountFiles(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        count += entry.is_regular_file() ? 1 : 0;
    }
    return count;
}
