#pragma once

#include <memory>

#include "tasks/root_monitor.h"

class CDownloadView;

// Loads the thumbnails still missing from the album view's list, on the view's task pool.
class UpdateImageTask final : public RootMonitor {
public:
    explicit UpdateImageTask(CDownloadView& view);

    void run() override;
    bool autoDelete() const override { return true; }
    bool isCancelled() const override { return false; }
    std::unique_ptr<IInfo> describe() override;

private:
    CDownloadView& view_;
};
