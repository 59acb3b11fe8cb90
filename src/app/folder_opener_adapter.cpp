/*
 * Passes a folder on to the desktop services, held by reference and so outliving this adapter.
 */
#include "app/folder_opener_adapter.h"

#include "platform/desktop_services.h"

FolderOpenerAdapter::FolderOpenerAdapter(IDesktopServices& desktop) : desktop_(desktop) {}

void FolderOpenerAdapter::OpenFolder(const std::u16string& folder) {
    desktop_.OpenWithProgram(folder, {});
}
