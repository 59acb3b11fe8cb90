#pragma once

#include "download/queued_picture.h"

// What the album view asks of the download queue. Any thread: the album view's background threads
// add pictures and start the queue.
class IQueueCommands {
public:
    virtual void AddDownload(const QueuedPicture& queued) = 0;
    // Switches to the queue page and starts a run.
    virtual void ShowQueueAndStart() = 0;
    // The download pool's workers.
    virtual void SetThreadCount(int count) = 0;

protected:
    ~IQueueCommands() = default;
};
