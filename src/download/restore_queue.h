#pragma once

class QueueRows;
class VantrelStore;

// Appends the stored entries to rows in their order, as they were: finished ones with their last
// report, all others back to Waiting (see RestoredRowOf). Stored sequence numbers that do not run
// 1, 2, 3… are written anew as the rows now number them.
void RestoreQueue(VantrelStore& store, QueueRows& rows);
