#pragma once

#include "download/folder_opener.h"

class IDesktopServices;

// A run's folder opened with the desktop's program for folders.
class FolderOpenerAdapter final : public IFolderOpener {
public:
    explicit FolderOpenerAdapter(IDesktopServices& desktop);

    void OpenFolder(const std::u16string& folder) override;

private:
    IDesktopServices& desktop_;
};
