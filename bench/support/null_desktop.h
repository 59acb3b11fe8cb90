#pragma once

#include <string>

#include "platform/desktop_services.h"

// The desktop of a bench: a run's request to open its folder goes nowhere.
class NullDesktop final : public IDesktopServices {
public:
    void OpenWithProgram(const std::u16string&) override {}
    void RevealInFileManager(const std::u16string&) override {}
    void SetWallpaper(const std::u16string&) override {}
    void CopyText(const std::u16string&) override {}
};
