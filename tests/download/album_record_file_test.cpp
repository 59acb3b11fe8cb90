/*
 * Runs WriteAlbumRecord against a real temporary folder and reads back the album.json it leaves
 * there. The fixture builds updates with Picture and Update, plants earlier content with WriteRaw,
 * and parses the result with Record. Together the tests fix three outcomes: Written when the
 * record is created or merged, LeftAlone when the existing file is not a usable record, and Failed
 * when the folder is missing. They also pin which picture paths may be named in the record.
 */
#include "download/album_record_file.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class AlbumRecordFileTest : public testing::Test {
protected:
    // folder_ is computed from root_, so root_ has to stay declared before it; members are
    // initialised in declaration order.
    AlbumRecordFileTest() : folder_(root_.Path() / "风景" / "秋日山谷") {
        fs::create_directories(folder_);
    }

    std::u16string Folder() const { return folder_.u16string(); }
    fs::path RecordPath() const { return folder_ / "album.json"; }
    Json Record() const { return Json::parse(TempFolder::Read(RecordPath())); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the code under test opens the file.
    void WriteRaw(const std::string& text) const { std::ofstream(RecordPath()) << text; }

    // The address depends on the id alone, so two pictures with the same id are the same picture
    // to the record even when their paths differ. The time 1798502400 is in Unix seconds and
    // equals 2026-12-29T00:00:00Z.
    AlbumRecordEntry Picture(const std::u16string& id, const std::u16string& path,
                             bool skipped = false) const {
        return {u"图" + id, u"http://images/forum/pic/item/" + id + u".jpg", path, 1000, 1798502400,
                skipped};
    }
    AlbumRecordUpdate Update(std::vector<AlbumRecordEntry> pictures) const {
        return {u"风景", u"3100101005", u"秋日山谷", u"http://forum/p/3100101005",
                std::move(pictures)};
    }

    TempFolder root_;
    fs::path folder_;
};

TEST_F(AlbumRecordFileTest, RecordsTheAlbumAndEveryPicture) {
    ASSERT_EQ(WriteAlbumRecord(Folder(), Update({Picture(u"1", Folder() + u"/图1.jpg"),
                                                 Picture(u"2", Folder() + u"/图2.jpg", true)})),
              AlbumRecordWrite::Written);
    const Json record = Record();
    EXPECT_EQ(record["bar"], "风景");
    EXPECT_EQ(record["id"], "3100101005");
    EXPECT_EQ(record["title"], "秋日山谷");
    EXPECT_EQ(record["address"], "http://forum/p/3100101005");
    ASSERT_EQ(record["pictures"].size(), 2u);
    const Json& first = record["pictures"][0];
    EXPECT_EQ(first["description"], "图1");
    EXPECT_EQ(first["address"], "http://images/forum/pic/item/1.jpg");
    // Only the name relative to the album folder is stored, although the update carried the full
    // path.
    EXPECT_EQ(first["file"], "图1.jpg");
    EXPECT_EQ(first["size"], 1000);
    EXPECT_EQ(first["time"], "2026-12-29T00:00:00Z");
    EXPECT_EQ(first["status"], "完成");
    EXPECT_EQ(record["pictures"][1]["status"], "跳过");
    // The record is the only file present: the pictures themselves are never made here, and no
    // temporary file may remain.
    EXPECT_EQ(root_.Files(), std::vector<std::string>{"风景/秋日山谷/album.json"});
}

TEST_F(AlbumRecordFileTest, MergesWithTheEarlierRecordKeepingWhatItKnew) {
    ASSERT_EQ(WriteAlbumRecord(Folder(), Update({Picture(u"1", Folder() + u"/a.jpg"),
                                                 Picture(u"2", Folder() + u"/b.jpg")})),
              AlbumRecordWrite::Written);
    // a later run of a restored queue knows neither the album's id nor its address
    AlbumRecordUpdate later =
        Update({Picture(u"2", Folder() + u"/b2.jpg"), Picture(u"3", Folder() + u"/c.jpg")});
    // Empty fields mean unknown and must not wipe what the first write stored.
    later.albumId.clear();
    later.address.clear();
    ASSERT_EQ(WriteAlbumRecord(Folder(), later), AlbumRecordWrite::Written);
    const Json record = Record();
    EXPECT_EQ(record["id"], "3100101005");
    EXPECT_EQ(record["address"], "http://forum/p/3100101005");
    // Pictures are matched by address: 1 is kept, 2 takes its new file name in its old place, and
    // 3 is appended, which makes three entries and not four.
    ASSERT_EQ(record["pictures"].size(), 3u);
    EXPECT_EQ(record["pictures"][0]["file"], "a.jpg");
    EXPECT_EQ(record["pictures"][1]["file"], "b2.jpg");
    EXPECT_EQ(record["pictures"][2]["file"], "c.jpg");
}

TEST_F(AlbumRecordFileTest, NamesNoFileOutsideTheAlbumFolder) {
    // Names planted in an earlier record are checked again on merging, since they could lead
    // outside the folder; only kept.jpg is a plain file name.
    WriteRaw(R"({"pictures":[{"address":"x","file":"../../../etc/passwd"},
                             {"address":"y","file":"/etc/passwd"},
                             {"address":"z","file":".."},
                             {"address":"w","file":"kept.jpg"}]})");
    const fs::path elsewhere = root_.Path() / "风景" / "别的相册" / "d.jpg";
    // None of these gets a file name: one lies in another album, one in a subfolder, and one in a
    // folder whose path merely starts with the same text, which a bare prefix test would let
    // through.
    ASSERT_EQ(WriteAlbumRecord(Folder(), Update({Picture(u"4", elsewhere.u16string(), true),
                                                 Picture(u"5", Folder() + u"/sub/e.jpg"),
                                                 Picture(u"6", Folder() + u"_other/f.jpg")})),
              AlbumRecordWrite::Written);
    const Json pictures = Record()["pictures"];
    // Four earlier entries plus three new ones: a refused name drops the file field, not the
    // picture.
    ASSERT_EQ(pictures.size(), 7u);
    for (const Json& picture : pictures) {
        if (picture["address"] == "w") {
            EXPECT_EQ(picture["file"], "kept.jpg");
        } else {
            EXPECT_FALSE(picture.contains("file")) << picture.dump();
        }
    }
}

TEST_F(AlbumRecordFileTest, LeavesAFileThatIsNoRecordAsItIs) {
    // The three cases are text that does not parse, JSON that is not an object, and an object
    // whose pictures are not a list.
    for (const std::string text : {"not json at all", "[1, 2]", R"({"pictures": "none"})"}) {
        WriteRaw(text);
        EXPECT_EQ(WriteAlbumRecord(Folder(), Update({Picture(u"1", Folder() + u"/a.jpg")})),
                  AlbumRecordWrite::LeftAlone)
            << text;
        EXPECT_EQ(TempFolder::Read(RecordPath()), text);
    }
    // The last planted file has to go first, as create_symlink fails on an existing path. The
    // target's text is compared afterwards to show that nothing was written through the link.
    fs::remove(RecordPath());
    const fs::path target = root_.Path() / "elsewhere.json";
    std::ofstream(target) << "{}";
    fs::create_symlink(target, RecordPath());
    EXPECT_EQ(WriteAlbumRecord(Folder(), Update({Picture(u"1", Folder() + u"/a.jpg")})),
              AlbumRecordWrite::LeftAlone);
    EXPECT_EQ(TempFolder::Read(target), "{}");
}

TEST_F(AlbumRecordFileTest, AFolderThatCannotBeWrittenFailsAndLeavesNothing) {
    // The missing folder must not be created as a side effect of the failed write.
    const fs::path missing = root_.Path() / "gone";
    EXPECT_EQ(WriteAlbumRecord(missing.u16string(), Update({})), AlbumRecordWrite::Failed);
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
