#pragma once

#include <string>

// What the program tells the desktop shell about its downloads: a notification, and the progress
// on its task bar entry. Silent where nothing listens. Called on the user-interface thread.
class IDesktopNotices {
public:
    virtual ~IDesktopNotices() = default;
    virtual void Notify(const std::u16string& summary, const std::u16string& body) = 0;
    // progress from 0 to 1; count is the number of pictures still to come
    virtual void ShowProgress(double progress, int count) = 0;
    virtual void HideProgress() = 0;
};
