/*
 * Takes the main window's place behind three interfaces and records what is asked of it. Texts and
 * downloads go into lists under one mutex and are read back as copies, while the thread count and
 * the number of queue starts are atomics. A test can hook into AddDownload to act at the moment a
 * download arrives.
 */
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "views/preview_popup.h"
#include "views/queue_commands.h"
#include "views/status_line.h"

// The main window as the views reach it: status texts, downloads handed over and queue starts,
// recorded, previews dropped; safe from every thread.
class RecordingWindow final : public IStatusLine, public IQueueCommands, public IPreviewPopup {
public:
    using Download = std::array<std::u16string, 6>;

    void SetStatusText(const std::u16string& text) override {
        const std::lock_guard lock(mutex_);
        statusTexts_.push_back(text);
    }
    void AddDownload(const QueuedPicture& queued) override {
        {
            const std::lock_guard lock(mutex_);
            const PictureRecord& picture = queued.picture;
            // Readers of Downloads() depend on this order: 0 medium URL, 1 picture URL, 2
            // description, 3 album title, 4 bar name, 5 referer.
            downloads_.push_back({picture.mediumUrl, picture.pictureUrl, picture.description,
                                  picture.albumTitle, queued.barName, queued.referer});
        }
        // The lock is released by now, so the hook may call Downloads() and finds this download in
        // it. The hook itself is read without the mutex, so it must not be replaced while other
        // threads add downloads.
        if (onAddDownload) {
            onAddDownload();
        }
    }
    // Keeps the latest count only, whereas queueStarts adds up.
    void SetThreadCount(int count) override { threadCount = count; }
    void ShowQueueAndStart() override { ++queueStarts; }
    void ShowPreview(const std::u16string&, const std::u16string&, const std::u16string&, QWidget*,
                     bool) override {}
    void RunPreviewAction(PreviewAction, const std::u16string&, const std::u16string&) override {}

    std::vector<std::u16string> StatusTexts() const {
        const std::lock_guard lock(mutex_);
        return statusTexts_;
    }
    // An empty answer means either that nothing was recorded or that the last text was itself
    // empty.
    std::u16string LastStatusText() const {
        const std::lock_guard lock(mutex_);
        return statusTexts_.empty() ? std::u16string() : statusTexts_.back();
    }
    std::vector<Download> Downloads() const {
        const std::lock_guard lock(mutex_);
        return downloads_;
    }

    // Runs on the caller's thread after each download was recorded; set before the view runs.
    std::function<void()> onAddDownload;
    std::atomic<int> queueStarts{0};
    std::atomic<int> threadCount{0};

private:
    mutable std::mutex mutex_;
    std::vector<std::u16string> statusTexts_;
    std::vector<Download> downloads_;
};
