#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "download/folder_opener.h"

// Records the folders the queue's runs ask to open; safe from run threads.
class RecordingFolderOpener final : public IFolderOpener {
public:
    void OpenFolder(const std::u16string& folder) override {
        std::lock_guard lock(mutex_);
        opened_.push_back(folder);
    }

    std::vector<std::u16string> Opened() const {
        std::lock_guard lock(mutex_);
        return opened_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::u16string> opened_;
};
