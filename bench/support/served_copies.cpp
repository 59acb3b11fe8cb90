/*
 * Compares the files a run left with the served ones and answers the first fault it meets. The
 * walk catches unknown names, second copies and differing bytes. Since it lets each known id into
 * the seen set just once, comparing the two sizes at the end is enough to find missing pictures.
 */
#include "support/served_copies.h"

#include <algorithm>
#include <fstream>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::size_t kChunk = 1 << 20;

bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::ifstream left(a, std::ios::binary);
    std::ifstream right(b, std::ios::binary);
    std::vector<char> leftChunk(kChunk), rightChunk(kChunk);
    // A read that falls short of a full chunk sets the stream's end flag, so the loop stops, but
    // only after those last bytes have been compared.
    while (left && right) {
        left.read(leftChunk.data(), kChunk);
        right.read(rightChunk.data(), kChunk);
        if (left.gcount() != right.gcount() ||
            !std::equal(leftChunk.begin(), leftChunk.begin() + left.gcount(), rightChunk.begin())) {
            return false;
        }
    }
    // A file that cannot be opened never reaches its end, so it counts as different.
    return left.eof() && right.eof();
}

}  // namespace

std::string FaultInCopies(const std::filesystem::path& folder, const PictureSet& set,
                          const std::filesystem::path& servedRoot) {
    const std::unordered_set<std::string> ids(set.ids.begin(), set.ids.end());
    std::unordered_set<std::string> seen;
    const std::filesystem::path served = PictureFolderUnder(servedRoot);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_directory()) {
            continue;
        }
        const std::filesystem::path& path = entry.path();
        // The stem "0007.Q100003" gives the id "Q100003". Without a dot rfind answers npos, and
        // npos + 1 wraps to 0, which keeps the whole stem.
        const std::string stem = path.stem().string();
        // the naming rules may put a sequence number and a dot before the id
        const std::string id = stem.substr(stem.rfind('.') + 1);
        if (path.extension() != ".jpg" || !ids.contains(id)) {
            return "a file not served: " + path.string();
        }
        if (!seen.insert(id).second) {
            return "two copies of " + id;
        }
        if (!SameBytes(path, served / (id + ".jpg"))) {
            return "bytes differ from the served ones: " + path.string();
        }
    }
    if (seen.size() != ids.size()) {
        return std::to_string(seen.size()) + " pictures of " + std::to_string(ids.size());
    }
    return {};
}
