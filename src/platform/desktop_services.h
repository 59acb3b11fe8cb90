#pragma once

#include <string>

// What the program asks of the desktop; failures are silent. Tests use a recording fake.
class IDesktopServices {
public:
    virtual ~IDesktopServices() = default;
    virtual void OpenWithProgram(const std::u16string& path) = 0;
    virtual void RevealInFileManager(const std::u16string& filePath) = 0;
    virtual void SetWallpaper(const std::u16string& filePath) = 0;
    virtual void CopyText(const std::u16string& text) = 0;
};
