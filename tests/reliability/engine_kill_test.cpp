// The download engine killed at random moments, 100 times, while pictures arrive in pieces: no
// final name ever holds a part of a picture or an empty file, and one more run, to its end,
// leaves no temporary anywhere.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reliability/case_process.h"
#include "reliability/hostile_pages.h"
#include "reliability/hostile_server.h"
#include "settings/file_system_path.h"
#include "support/temp_folder.h"

namespace {

constexpr int kKills = 100;
constexpr int kPictures = 10;
// a whole run of the pictures takes about 200 ms: kills fall before, inside and after it
constexpr int kLatestKillMicroseconds = 300000;

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsTemporary(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name.starts_with(".vantrel-") || name.starts_with("vantrel.cfg.");
}

struct Survey {
    std::size_t temporaries = 0;
    std::size_t pictures = 0;
    std::vector<std::string> broken;  // final names that hold anything but the whole picture
};

class EngineKillTest : public testing::Test {
protected:
    std::vector<std::string> Command(bool namedTemporaries) const {
        std::vector<std::string> command{VANTREL_HOSTILE_CASE_RUNNER, scratch_.Path().string(),
                                         FileSystemPath(server_.BaseUrl()),
                                         namedTemporaries ? "pictures-named" : "pictures"};
        for (int i = 1; i <= kPictures; ++i) {
            command.push_back(FileSystemPath(server_.Url("/pic/paced/" + std::to_string(i))));
        }
        return command;
    }

    Survey Look() const {
        Survey survey;
        const std::string picture = hostile_pages::PacedPicture();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.Path())) {
            if (!entry.is_regular_file()) {
                continue;
            }
            if (IsTemporary(entry.path())) {
                ++survey.temporaries;
            } else if (entry.path().extension() == ".jpg") {
                ++survey.pictures;
                if (Contents(entry.path()) != picture) {
                    survey.broken.push_back(entry.path().string());
                }
            }
        }
        return survey;
    }

    HostileServer server_;
    TempFolder scratch_;
};

TEST_F(EngineKillTest, KillsLeaveNoPartialPictureAndTheNextRunNoTemporary) {
    std::random_device seedSource;
    const unsigned seed = seedSource();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfter(0, kLatestKillMicroseconds);
    int killsInsideWrites = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // every other run writes as on a file system without unnamed files
        ASSERT_TRUE(KillCaseProcessAfter(Command(kill % 2 == 1),
                                         std::chrono::microseconds(killAfter(random))));
        const Survey survey = Look();
        ASSERT_EQ(survey.broken, std::vector<std::string>{})
            << "kill " << kill << ", seed " << seed;
        killsInsideWrites += survey.temporaries > 0 ? 1 : 0;
    }
    const Survey killed = Look();
    std::printf("after %d kills (%d left a temporary): %zu whole pictures, %zu temporaries left\n",
                kKills, killsInsideWrites, killed.pictures, killed.temporaries);

    const CaseResult result = RunCaseProcess(Command(false), std::chrono::seconds(60));
    ASSERT_TRUE(result.ended) << result.output;
    ASSERT_EQ(result.rows.size(), static_cast<std::size_t>(kPictures)) << result.output;
    for (const CaseResult::Row& row : result.rows) {
        EXPECT_EQ(row.progress, "完成") << row.target;
    }
    const Survey after = Look();
    EXPECT_EQ(after.temporaries, 0u) << "seed " << seed;
    EXPECT_EQ(after.pictures, static_cast<std::size_t>(kPictures));
    EXPECT_EQ(after.broken, std::vector<std::string>{});
}

}  // namespace
