/*
 * Stands in for the desktop by appending each request, as an action word and its argument, to one
 * list that a test reads back as a copy. One mutex guards both that list and the refusing flag, so
 * calls can be read or cleared while other threads add to them. Opening and revealing are recorded
 * first, refused or not.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop_services.h"

// Records what the program asks of the desktop; safe to call from run threads. Opening and
// revealing are refused, as on a desktop without the programs, once RefuseEverything is called.
class FakeDesktopServices final : public IDesktopServices {
public:
    struct Call {
        std::string action;
        std::u16string argument;
        bool operator==(const Call&) const = default;
    };

    void OpenWithProgram(const std::u16string& path, DesktopRefusal refused) override {
        Record("open", path);
        Refuse(refused);
    }
    void RevealInFileManager(const std::u16string& path, DesktopRefusal refused) override {
        Record("reveal", path);
        Refuse(refused);
    }
    void SetWallpaper(const std::u16string& path) override { Record("wallpaper", path); }
    void CopyText(const std::u16string& text) override { Record("copy", text); }

    std::vector<Call> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void RefuseEverything() {
        std::lock_guard lock(mutex_);
        refusing_ = true;
    }
    // Forgets the calls only; a refusal switched on earlier stays in force.
    void Clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    void Refuse(const DesktopRefusal& refused) {
        bool refusing = false;
        {
            // The flag is copied under the lock and the callback runs after its release: the mutex
            // is not recursive, so a callback that asked for Calls() would otherwise deadlock.
            std::lock_guard lock(mutex_);
            refusing = refusing_;
        }
        if (refusing && refused) {
            refused();
        }
    }
    void Record(const char* action, const std::u16string& argument) {
        std::lock_guard lock(mutex_);
        calls_.push_back({action, argument});
    }

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    bool refusing_ = false;
};
