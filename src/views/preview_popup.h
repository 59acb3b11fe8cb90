#pragma once

#include <string>

class QWidget;

// The window's preview popup as the queue view asks for it. Any thread.
class IPreviewPopup {
public:
    // Shows the picture at filePath beside anchor as CImageDlg::ShowImageFile does; hides the popup
    // for an empty filePath.
    virtual void ShowPreview(const std::u16string& caption, const std::u16string& filePath,
                             const std::u16string& webAddress, QWidget* anchor, bool links) = 0;

protected:
    ~IPreviewPopup() = default;
};
