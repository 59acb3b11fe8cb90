/*
 * Drives the real main window through a fixed tour and saves a PNG at each stop. Run chains the
 * steps: search a bar, start a one-key download, watch the queue, open its context menu, then
 * visit three settings dialogs. Each step finds its widgets by type or by visible text, sends them
 * simulated input and polls through Wait until the window has caught up. The steps depend on the
 * state left by the earlier ones, and the first failure ends the tour with false.
 */
#include "screenshot_tour.h"

#include <cstdio>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/vantrel_dlg.h"
#include "download/download_queue.h"
#include "skin/line_color_list_ctrl.h"
#include "views/download_queue_view.h"
#include "views/image_tree_ctrl.h"
#include "views/one_key_param_dlg.h"
#include "views/search_view.h"

namespace {

// Compares the exact text shown, so callers pass the label through translate with the context the
// widget uses. The first match wins, and null means there is none.
QAbstractButton* ButtonLabelled(QWidget& parent, const QString& text) {
    for (QAbstractButton* button : parent.findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

QAction* MenuItem(QWidget& window, const QString& text) {
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

bool CoversShown(CImageTreeCtrl& list) {
    // An empty list does not count as shown; otherwise the wait in SearchBar could end before the
    // first album arrives.
    if (list.GetItemCount() == 0) {
        return false;
    }
    for (int row = 0; row < list.GetItemCount(); ++row) {
        // 1: the row shows its own cover, no longer the placeholder
        if (list.GetItemData(row) != 1) {
            return false;
        }
    }
    return true;
}

// Only rows that reached Done count, so a picture that fails keeps the total below the number
// WatchQueue waits for.
int FinishedRows(const DownloadQueue& queue) {
    int finished = 0;
    for (std::size_t row = 0; row < queue.RowCount(); ++row) {
        finished += queue.Progress(row).status == RowStatus::Done ? 1 : 0;
    }
    return finished;
}

}  // namespace

ScreenshotTour::ScreenshotTour(CVantrelDlg& window, const QDir& folder)
    : window_(window), folder_(folder) {}

bool ScreenshotTour::Run() {
    constexpr int kPictures = 60;
    // && stops at the first step that fails. The queue steps need the rows that StartOneKey
    // creates, and StartOneKey needs the albums SearchBar has loaded.
    return SearchBar() && StartOneKey(kPictures) && WatchQueue(kPictures) && ShowQueueMenu() &&
           ShowSettings(QCoreApplication::translate("CVantrelDlg", "基本设置"),
                        QStringLiteral("settings")) &&
           ShowSettings(QCoreApplication::translate("CVantrelDlg", "高级设置"),
                        QStringLiteral("settings-naming")) &&
           ShowSettings(QCoreApplication::translate("CVantrelDlg", "其他设置"),
                        QStringLiteral("settings-other"));
}

bool ScreenshotTour::SearchBar() {
    CSearchView& albums = window_.AlbumView();
    auto* bar = albums.findChild<QComboBox*>();
    if (bar == nullptr || bar->lineEdit() == nullptr) {
        std::fputs("the album view has no bar name box\n", stderr);
        return false;
    }
    bar->lineEdit()->setText(QStringLiteral("风景"));
    QTest::keyClick(bar->lineEdit(), Qt::Key_Return);
    CImageTreeCtrl* list = albums.findChild<CImageTreeCtrl*>();
    // Both conditions are needed: the search must be over, and each row must have swapped its
    // placeholder for its cover.
    return list != nullptr &&
           Wait([&] { return !albums.IsBusy() && CoversShown(*list); }, "the covers of 风景") &&
           Save(window_, QStringLiteral("albums"));
}

bool ScreenshotTour::StartOneKey(int pictures) {
    CSearchView& albums = window_.AlbumView();
    QAbstractButton* oneKey =
        ButtonLabelled(albums, QCoreApplication::translate("CDownloadView", "一键下载"));
    if (oneKey == nullptr) {
        std::fputs("the album view has no 一键下载 button\n", stderr);
        return false;
    }
    QTest::mouseClick(oneKey, Qt::LeftButton);
    COneKeyParamDlg& popup = albums.OneKeyPopup();
    if (!Wait([&] { return popup.isVisible(); }, "the one-key popup")) {
        return false;
    }
    auto* count = popup.findChild<QLineEdit*>();
    QAbstractButton* start =
        ButtonLabelled(popup, QCoreApplication::translate("COneKeyParamDlg", "开始"));
    if (count == nullptr || start == nullptr) {
        std::fputs("the one-key popup has no count or no 开始\n", stderr);
        return false;
    }
    // Typing replaces selected text; without this the digits would be added to whatever the box
    // already holds.
    count->selectAll();
    QTest::keyClicks(count, QString::number(pictures));
    // The popup is a window of its own that grabbing the main window would leave out, so the
    // screen area spanning both is taken, before the click on start.
    SaveScreenArea(window_.frameGeometry().united(popup.frameGeometry()),
                   QStringLiteral("one-key"));
    QTest::mouseClick(start, Qt::LeftButton);
    return true;
}

bool ScreenshotTour::WatchQueue(int pictures) {
    const DownloadQueue& queue = window_.QueueView().Queue();
    // the queue's pace is held down, so a third of the run is done while the rest is under way
    return Wait([&] { return FinishedRows(queue) >= pictures / 3; }, "a third of the run") &&
           Save(window_, QStringLiteral("queue-running")) &&
           Wait(
               [&] {
                   return FinishedRows(queue) == pictures &&
                          queue.Buttons() == QueueButtons::Idle();
               },
               "the end of the run", 180) &&
           Save(window_, QStringLiteral("queue-done"));
}

bool ScreenshotTour::ShowQueueMenu() {
    CDownloadQueueView& queue = window_.QueueView();
    auto* list = queue.findChild<CLineColorListCtrl*>();
    if (list == nullptr) {
        std::fputs("the queue has no list\n", stderr);
        return false;
    }
    // a row in view: the list follows the newest rows
    const QPoint at = list->visualRect(list->indexAt(list->viewport()->rect().center())).center();
    // The event carries the point twice, relative to the viewport and on the screen, as a real
    // right click would.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &click);
    QMenu& menu = queue.RowMenu();
    const bool shown = Wait([&] { return menu.isVisible(); }, "the queue's menu", 5) &&
                       SaveScreenArea(window_.frameGeometry().united(menu.geometry()),
                                      QStringLiteral("queue-menu"));
    // Hidden even when the wait or the picture failed, so that no open popup gets in the way of
    // what follows.
    menu.hide();
    return shown;
}

bool ScreenshotTour::ShowSettings(const QString& item, const QString& name) {
    QAction* action = MenuItem(window_, item);
    if (action == nullptr) {
        std::fprintf(stderr, "no menu item %s\n", qPrintable(item));
        return false;
    }
    bool saved = false;
    // The timer is set before the action because trigger is expected to return only when the modal
    // dialog closes. It fires inside the dialog's own event loop, while saved and name are still
    // alive, takes the picture and closes the dialog with Escape, which lets trigger return. If no
    // modal dialog is open by then, saved stays false.
    QTimer::singleShot(300, [this, &saved, &name] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            saved = Save(*dialog, name);
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    action->trigger();
    return saved;
}

bool ScreenshotTour::Wait(const std::function<bool()>& condition, const char* what, int seconds) {
    // qWaitFor keeps processing events between checks, so downloads and repaints on this thread go
    // on while it waits. It takes milliseconds: 180 s becomes 180000.
    if (QTest::qWaitFor(condition, seconds * 1000)) {
        return true;
    }
    std::fprintf(stderr, "waited %d s for %s in vain\n", seconds, what);
    return false;
}

bool ScreenshotTour::Save(QWidget& widget, const QString& name) {
    // a moment for the last repaint of rows that changed meanwhile
    QTest::qWait(150);
    // Grabs the whole top-level window that contains the widget, rendered by Qt itself, so other
    // windows on top of it do not appear.
    return Write(widget.window()->grab(), name);
}

bool ScreenshotTour::SaveScreenArea(const QRect& area, const QString& name) {
    QTest::qWait(150);
    // Window id 0 stands for the entire screen, so this captures whatever is visible in the area,
    // popups included.
    return Write(QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                              area.height()),
                 name);
}

bool ScreenshotTour::Write(const QPixmap& picture, const QString& name) {
    const QString path = folder_.filePath(name + QStringLiteral(".png"));
    // The suffix selects the PNG format. save does not create folders, so the target folder must
    // already exist.
    if (!picture.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}
