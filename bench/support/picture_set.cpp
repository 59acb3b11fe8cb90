/*
 * Writes pictures of generated bytes into the folder layout of the image host and keeps their ids
 * in the set, from which other code builds requests and checks copies. The content is seeded from
 * a hash of the id, so it varies from picture to picture.
 */
#include "support/picture_set.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

namespace {

std::uint64_t SplitMix(std::uint64_t& state) {
    // The state moves by a fixed step and the mixing works on a copy, so neighbouring seeds still
    // give unlike words.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

std::filesystem::path PictureFolderUnder(const std::filesystem::path& root) {
    return root / "forum" / "pic" / "item";
}

std::string RandomBytes(std::size_t size, std::uint64_t seed) {
    std::string bytes(size, '\0');
    std::uint64_t state = seed;
    for (std::size_t i = 0; i < size; i += sizeof(std::uint64_t)) {
        const std::uint64_t word = SplitMix(state);
        // The last word is cut to what is left: a size of 10 takes 8 bytes, then 2.
        std::memcpy(bytes.data() + i, &word, std::min(sizeof word, size - i));
    }
    return bytes;
}

PictureSet WritePictureSet(const std::filesystem::path& root, const std::string& name,
                           std::size_t count, std::size_t bytes) {
    const std::filesystem::path folder = PictureFolderUnder(root);
    std::filesystem::create_directories(folder);
    PictureSet set{name, count, bytes, {}};
    set.ids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Counting from 100000 keeps six digits for up to 900,000 pictures: Q100000, Q100001 and
        // so on.
        std::string id = name + std::to_string(100000 + i);
        const std::string content = RandomBytes(bytes, std::hash<std::string>{}(id));
        std::ofstream file(folder / (id + ".jpg"), std::ios::binary | std::ios::trunc);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!file) {
            std::fprintf(stderr, "cannot write the picture %s\n", id.c_str());
            std::exit(1);
        }
        set.ids.push_back(std::move(id));
    }
    return set;
}
