/*
 * Keeps notices and progress updates in public lists in call order, plus a flag for whether
 * progress is showing now. There is no lock, so calls and reads must not overlap across threads.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/desktop_notices.h"

// Records what the program tells the desktop shell.
class RecordingDesktopNotices final : public IDesktopNotices {
public:
    struct Notice {
        std::u16string summary;
        std::u16string body;
    };
    struct Progress {
        double progress = 0;
        int count = 0;
    };

    void Notify(const std::u16string& summary, const std::u16string& body) override {
        notices.push_back({summary, body});
    }
    void ShowProgress(double progress, int count) override {
        progressShown.push_back({progress, count});
        progressVisible = true;
    }
    // Earlier progress values stay recorded.
    void HideProgress() override { progressVisible = false; }

    std::vector<Notice> notices;
    std::vector<Progress> progressShown;
    bool progressVisible = false;
};
