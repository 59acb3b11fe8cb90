#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Pictures of random bytes as the image host serves them: root/forum/pic/item/<id>.jpg.
struct PictureSet {
    std::string name;
    std::size_t count = 0;
    std::size_t bytes = 0;
    std::vector<std::string> ids;

    std::uint64_t TotalBytes() const { return std::uint64_t{count} * bytes; }
};

// Writes count files of bytes each, their ids the set's name followed by a number.
PictureSet WritePictureSet(const std::filesystem::path& root, const std::string& name,
                           std::size_t count, std::size_t bytes);

// The folder of root under which the image host keeps its pictures.
std::filesystem::path PictureFolderUnder(const std::filesystem::path& root);

// Bytes that do not compress, from a fixed seed.
std::string RandomBytes(std::size_t size, std::uint64_t seed);
