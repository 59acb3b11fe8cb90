#pragma once

#include <string>

#include "download/queued_picture.h"

class QWidget;

// The main window as the views see it. Every operation may
// be called from any thread; window work is carried out on the user-interface thread.
class IStatusMonitor {
public:
    virtual void SetStatusText(const std::u16string& text) = 0;
    virtual void AddDownload(const QueuedPicture& queued) = 0;
    virtual void SetThreadCount(int count) = 0;
    virtual void ShowQueueAndStart() = 0;
    virtual void ShowPreview(const std::u16string& caption, const std::u16string& filePath,
                             const std::u16string& webAddress, QWidget* anchor, bool links) = 0;
    virtual void ClearQueue() = 0;

protected:
    ~IStatusMonitor() = default;
};
