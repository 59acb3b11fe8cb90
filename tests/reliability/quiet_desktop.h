#pragma once

#include "platform/desktop_services.h"

// Desktop services that open nothing: a run's end opens the download folder.
class QuietDesktop final : public IDesktopServices {
public:
    void OpenWithProgram(const std::u16string&) override {}
    void RevealInFileManager(const std::u16string&) override {}
    void SetWallpaper(const std::u16string&) override {}
    void CopyText(const std::u16string&) override {}
};
