#pragma once

#include <string>

class QWidget;

// What the popup's links 查看大图, 定位此图 and 复制网址 do.
enum class PreviewAction { kOpen, kReveal, kCopyAddress };

// The window's preview popup as the queue view asks for it. Any thread.
class IPreviewPopup {
public:
    // Shows the picture at filePath beside anchor as CImageDlg::ShowImageFile does; hides the popup
    // for an empty filePath.
    virtual void ShowPreview(const std::u16string& caption, const std::u16string& filePath,
                             const std::u16string& webAddress, QWidget* anchor, bool links) = 0;
    // Does what the link does for a picture the popup need not be showing: the keyboard's way to
    // the links of a popup that never takes the focus.
    virtual void RunPreviewAction(PreviewAction action, const std::u16string& filePath,
                                  const std::u16string& webAddress) = 0;

protected:
    ~IPreviewPopup() = default;
};
