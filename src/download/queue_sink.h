#pragma once

// How the queue tells its view that something changed. Both calls may come from any thread and
// must return at once (set a flag, post an event); the view then reads the queue on its own thread.
class IQueueSink {
public:
    // Rows were appended, changed or cleared since the last DownloadQueue::TakeRowChanges. Called
    // once until the next TakeRowChanges, however many rows change in between.
    virtual void RowChangesPending() = 0;
    // The buttons' enabled states changed: read DownloadQueue::Buttons.
    virtual void ButtonsChanged() = 0;

protected:
    ~IQueueSink() = default;
};
