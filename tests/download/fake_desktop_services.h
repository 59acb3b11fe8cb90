#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop_services.h"

// Records the folders and files the queue asks the desktop to open; safe from run threads.
class FakeDesktopServices final : public IDesktopServices {
public:
    void OpenWithProgram(const std::u16string& path) override {
        std::lock_guard lock(mutex_);
        opened_.push_back(path);
    }
    void RevealInFileManager(const std::u16string&) override {}
    void SetWallpaper(const std::u16string&) override {}
    void CopyText(const std::u16string&) override {}

    std::vector<std::u16string> Opened() const {
        std::lock_guard lock(mutex_);
        return opened_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::u16string> opened_;
};
