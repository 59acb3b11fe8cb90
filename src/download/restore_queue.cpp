/*
 * Loads the stored queue into the rows and, if any stored number differs from its new place,
 * replaces the whole stored queue in one batch.
 */
#include "download/restore_queue.h"

#include "download/queue_rows.h"
#include "download/stored_rows.h"
#include "store/vantrel_store.h"

void RestoreQueue(VantrelStore& store, QueueRows& rows) {
    bool renumbered = false;
    store.ReadQueue([&](StoredEntry&& stored) {
        const int sequence = stored.report.sequence;
        RestoredRow row = RestoredRowOf(std::move(stored.report));
        const std::size_t index = rows.Restore(EntryTextsOf(std::move(stored)), row.state,
                                               row.report, row.target, row.failure);
        // Stored numbers 1, 2, 4 trigger the rewrite: the third row gets index 2, so 3 is
        // expected.
        renumbered = renumbered || sequence != static_cast<int>(index) + 1;
    });
    if (!renumbered) {
        return;
    }
    StoreBatch batch;
    batch.clearQueue = true;
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        batch.added.push_back(StoredEntryOf(*rows.At(i)));
    }
    store.Write(batch);
}
