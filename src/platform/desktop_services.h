#pragma once

#include <functional>
#include <string>

// Called on the user-interface thread when no program took a request: nothing to open the file
// with, no file manager.
using DesktopRefusal = std::function<void()>;

// What the program asks of the desktop. Opening and revealing tell of a refusal; the wallpaper
// and the clipboard fail silently. Tests use a recording fake.
class IDesktopServices {
public:
    virtual ~IDesktopServices() = default;
    virtual void OpenWithProgram(const std::u16string& path, DesktopRefusal refused) = 0;
    virtual void RevealInFileManager(const std::u16string& filePath, DesktopRefusal refused) = 0;
    virtual void SetWallpaper(const std::u16string& filePath) = 0;
    virtual void CopyText(const std::u16string& text) = 0;
};
