#include "download/queue_journal.h"

#include <gtest/gtest.h>

#include "download/queue_rows.h"
#include "store/sqlite_database.h"
#include "store/vantrel_store.h"
#include "support/temp_folder.h"

namespace {

class QueueJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = VantrelStore::Open(VantrelStore::PathIn(folder_.Text())).store;
        ASSERT_NE(store_, nullptr);
        journal_ = std::make_unique<QueueJournal>(*store_);
        // The rows get a plain pointer, so the journal must be detached before it is destroyed
        // while the rows are still in use.
        rows_.SetJournal(journal_.get());
    }

    void Add(std::u16string description) {
        rows_.Add({u"m", u"http://h/" + description, description, u"album", u"bar", u""});
    }

    // A connection of its own to the store's file, as another process would have.
    std::unique_ptr<SqliteDatabase> OpenRaw() {
        std::unique_ptr<SqliteDatabase> raw;
        EXPECT_EQ(SqliteDatabase::Open((folder_.Path() / "vantrel.db").string(), raw), 0);
        return raw;
    }

    // Frames in the write-ahead log: every transaction adds at least one.
    int64_t LogFrames() {
        return OpenRaw()->QueryInteger("SELECT log FROM pragma_wal_checkpoint('PASSIVE')");
    }

    TempFolder folder_;
    std::unique_ptr<VantrelStore> store_;
    QueueRows rows_;
    // Declared last and so destroyed first, while the store it writes to still exists.
    std::unique_ptr<QueueJournal> journal_;
};

TEST_F(QueueJournalTest, AddedEntriesAndTheirLatestReportsReachTheStore) {
    Add(u"a");
    Add(u"b");
    // UpdateRow counts rows from 1 and At from 0, so both calls here mean entry "b". Its later
    // report must replace this one in the store, whether or not the writer ran in between.
    rows_.UpdateRow(2, 10, 20, RowStatus::Running, {}, 0.5);
    rows_.At(1)->SetState(EntryState::Finished);
    rows_.UpdateRow(2, 20, 20, RowStatus::Done, u"/t/2.b", 1.0);
    ASSERT_TRUE(journal_->Flush());

    const std::vector<StoredEntry> stored = store_->LoadQueue();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].description, u"a");
    EXPECT_EQ(stored[0].report.sequence, 1);
    EXPECT_EQ(stored[0].report.state, 0);
    EXPECT_EQ(stored[1].pictureUrl, u"http://h/b");
    EXPECT_EQ(stored[1].report.sequence, 2);
    EXPECT_EQ(stored[1].report.state, 2);
    EXPECT_EQ(stored[1].report.status, 2);
    EXPECT_EQ(stored[1].report.bytesDone, 20);
    EXPECT_EQ(stored[1].report.target, u"/t/2.b");
}

TEST_F(QueueJournalTest, ThousandsOfBlockReportsBecomeAFewTransactions) {
    Add(u"a");
    ASSERT_TRUE(journal_->Flush());
    // Taken after a flush, so the frames for adding the entry are not part of the difference.
    const int64_t before = LogFrames();
    for (int block = 1; block <= 20000; ++block) {
        rows_.UpdateRow(1, block * 1024, 20000 * 1024, RowStatus::Running, {}, 1.0);
    }
    ASSERT_TRUE(journal_->Flush());
    // one transaction per block would add at least 20,000 frames
    EXPECT_LT(LogFrames() - before, 100);
    EXPECT_EQ(store_->LoadQueue().at(0).report.bytesDone, 20000 * 1024);
}

TEST_F(QueueJournalTest, TheWriterStoresChangesWithoutBeingAsked) {
    Add(u"a");
    // Waits up to a hundred batch intervals in steps of a tenth, so a slow machine passes and a
    // fast one leaves the loop early.
    for (int i = 0; i < 1000 && store_->LoadQueue().empty(); ++i) {
        std::this_thread::sleep_for(QueueJournal::kBatchInterval / 10);
    }
    EXPECT_EQ(store_->LoadQueue().size(), 1u);
}

TEST_F(QueueJournalTest, ClearingEmptiesTheStoreAndForgetsChangesToClearedEntries) {
    Add(u"a");
    Add(u"b");
    ASSERT_TRUE(journal_->Flush());
    // The reference keeps the entry alive after the list is cleared, as a running download would.
    QueueRows::EntryRef old = rows_.At(0);
    rows_.Clear();
    Add(u"new");
    // a task still finishing an entry of the cleared list
    rows_.UpdateRow(*old, 5, 5, RowStatus::Done, u"/old", 1);
    ASSERT_TRUE(journal_->Flush());
    const std::vector<StoredEntry> stored = store_->LoadQueue();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].description, u"new");
    // The late report belonged to the cleared entry, so "new", now in the same place, must still
    // have its initial status.
    EXPECT_EQ(stored[0].report.status, 0);
}

TEST_F(QueueJournalTest, ARunStoresTheEntriesUpToTheOneItFetchesAndAClearingBeforeThem) {
    Add(u"old");
    ASSERT_TRUE(journal_->Flush());
    rows_.Clear();
    for (const char16_t* description : {u"a", u"b", u"c", u"d", u"e"}) {
        Add(description);
    }
    EXPECT_EQ(journal_->StoredBelow(), 0u);
    StoreAhead ahead;
    ahead.chunk = 2;
    // The argument is an index, so entry 2 itself must be stored too and at least three entries
    // are in the store afterwards. The writer may have stored more, hence the lower bounds.
    rows_.StoreBefore(2, ahead);
    EXPECT_GE(journal_->StoredBelow(), 3u);
    std::vector<StoredEntry> stored = store_->LoadQueue();
    ASSERT_GE(stored.size(), 3u);
    // If the pending clearing were not written before the new entries, "old" would still come
    // first.
    EXPECT_EQ(stored[0].description, u"a");
    EXPECT_EQ(stored[2].description, u"c");
    // already stored: nothing more is written for it
    rows_.StoreBefore(0, ahead);
    rows_.StoreBefore(4, ahead);
    // With nothing left to write, the result is the largest size_t and not the number of entries.
    EXPECT_EQ(journal_->StoredBelow(), static_cast<std::size_t>(-1));
    EXPECT_EQ(store_->LoadQueue().size(), 5u);
}

TEST_F(QueueJournalTest, FetchedPicturesReachTheArchiveAndTheDestructorWritesTheRest) {
    Add(u"a");
    journal_->PictureFetched({u"http://h/a", u"/t/a.jpg", 3, 100});
    // Detached first, so the rows are not left pointing at a destroyed journal. There is no Flush:
    // the destructor has to write both the entry and the fetched picture.
    rows_.SetJournal(nullptr);
    journal_.reset();
    ASSERT_EQ(store_->LoadQueue().size(), 1u);
    const std::optional<ArchiveRecord> found = store_->FindInArchive(u"http://h/a");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->file, u"/t/a.jpg");
}

TEST_F(QueueJournalTest, ABatchThatFailsIsWrittenWholeWithTheNext) {
    Add(u"a");
    journal_->PictureFetched({u"http://h/a", u"/t/a.jpg", 3, 100});
    const std::unique_ptr<SqliteDatabase> raw = OpenRaw();
    ASSERT_NE(raw, nullptr);
    // with the archive away, no batch holding a record can be written
    ASSERT_EQ(raw->Execute("ALTER TABLE archive RENAME TO archive_away"), 0);
    EXPECT_FALSE(journal_->Flush());
    ASSERT_EQ(raw->Execute("ALTER TABLE archive_away RENAME TO archive"), 0);
    EXPECT_TRUE(journal_->Flush());
    EXPECT_EQ(store_->LoadQueue().size(), 1u);
    const std::optional<ArchiveRecord> found = store_->FindInArchive(u"http://h/a");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->file, u"/t/a.jpg");
    EXPECT_EQ(found->size, 3);
}

}  // namespace
