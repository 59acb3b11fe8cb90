#pragma once

#include <string>

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/desktop_services.h"
#include "views/preview_popup.h"

class QLabel;
class QPushButton;

// The preview popup beside the download queue: a saved picture scaled into a 300 x 300 box with
// its caption over the bottom, its natural size and four links to act on the file, each a button
// the keyboard and a screen reader reach.
class CImageDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CImageDlg)

public:
    static constexpr int kBoxSide = 300;
    static constexpr int kMinWidth = 260;
    static constexpr int kHideIntervalMs = 3000;

    explicit CImageDlg(IDesktopServices& services);

    // Makes this a hidden popup owned by owner and starts the hide timer.
    void CreatePopup(QWidget* owner);
    // Answers false, changing nothing, for an empty path; an undecodable file shows "no picture"
    // and offers nothing to do with it.
    bool ShowImageFile(const std::u16string& caption, const std::u16string& filePath,
                       const std::u16string& webAddress, QWidget* anchor, bool links);
    // Sizes the popup and its controls and puts it left of the anchor, tops level.
    void PlacePopup();
    // What a link does, for any picture; a refusal is told as the link's would be.
    void Act(PreviewAction action, const QString& filePath, const QString& webAddress);

    QSize DisplaySize() const { return displaySize_; }
    QSize NaturalSize() const { return naturalSize_; }
    // The size, the links and a click on the picture: only for a picture it could show.
    bool OffersActions() const { return links_ && decoded_; }

signals:
    // The desktop had no program for an action; the text says so, for the status line.
    void actionRefused(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void AddLink(const QString& text, void (CImageDlg::*action)());
    void LoadPicture(const QString& path);
    bool InPictureArea(const QPoint& point) const;
    bool PointerAway() const;
    void HideIfPointerAway();
    // Beside the anchor where it fits, left first; else over it, clear of the hovered row.
    QRect PopupRect() const;
    QRect HoveredRow(const QRect& anchor) const;
    DesktopRefusal RefusalSaying(const QString& text);
    void OpenFile();
    void SetWallpaper();
    void RevealFile();
    void CopyAddress();

    IDesktopServices& services_;
    QString caption_;
    QString filePath_;
    QString webAddress_;
    QPointer<QWidget> anchor_;
    bool links_ = true;
    QImage shown_;
    bool decoded_ = false;
    QSize displaySize_{kBoxSide, kBoxSide};
    QSize naturalSize_;
    QString decodedPath_;
    QDateTime decodedStamp_;
    QLabel* sizeLabel_ = nullptr;
    QList<QPushButton*> linkButtons_;
    int hideTimer_ = 0;
};
