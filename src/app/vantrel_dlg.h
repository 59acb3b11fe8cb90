#pragma once

#include <memory>
#include <string>

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include "app/folder_opener_adapter.h"
#include "app/queue_desktop_report.h"
#include "app/run_log.h"
#include "app/status_feed.h"
#include "download/queue_monitor.h"
#include "skin/gray_dialog_ex.h"
#include "skin/norm_static.h"
#include "store/store_fault.h"
#include "views/preview_popup.h"
#include "views/queue_commands.h"
#include "views/status_line.h"

class CDownloadQueueView;
class CImageDlg;
class CNormTabCtrl;
class CSearchView;
class IDesktopNotices;
class IDesktopServices;
class QMenuBar;
class VantrelStore;

// The program's one window: the album page and the queue page on two tabs, the status line and
// the menu, and the hidden preview popup. The views and the download queue report to it, and it
// does not close while a download worker is busy.
class CVantrelDlg final : public CGrayDialogEx,
                          public IStatusLine,
                          public IQueueCommands,
                          public IPreviewPopup,
                          public IQueueMonitor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CVantrelDlg)

public:
    static constexpr int kAlbumTab = 0;
    static constexpr int kQueueTab = 1;
    static constexpr int kClosePollMs = 1000;
    // Workers' transfer texts change the status line at most this often.
    static constexpr int kTransferTextMs = 100;

    // With a store the queue lasts in it and "其他设置" is kept there. With notices the desktop
    // shell hears of the queue's runs.
    explicit CVantrelDlg(IDesktopServices& desktop, QWidget* parent = nullptr,
                         VantrelStore* store = nullptr, IDesktopNotices* notices = nullptr);
    ~CVantrelDlg() override;

    // the download queue's reports
    void NotifyRunBegins() override;
    void ReportCount(int count) override;
    void ReportTransfer(const TransferProgress& progress) override;
    void ShowWorkerStatus(const TransferBegins& begins) override;
    void ReportRunEnd(const RunEnded& ended) override;
    void ReportHost(const HostState& state) override;
    void NotifyQueueStopped() override;
    // the views' status line, queue commands and preview popup
    void SetStatusText(const std::u16string& text) override;
    void AddDownload(const QueuedPicture& queued) override;
    void SetThreadCount(int count) override;
    void ShowQueueAndStart() override;
    void ShowPreview(const std::u16string& caption, const std::u16string& filePath,
                     const std::u16string& webAddress, QWidget* anchor, bool links) override;
    void RunPreviewAction(PreviewAction action, const std::u16string& filePath,
                          const std::u16string& webAddress) override;

    // The close button and "退出": closes at once unless a download worker is busy.
    void RequestClose();
    void OpenBasicSettings();
    void OpenAdvancedSettings();
    void OpenOtherSettings();
    void ShowAbout();
    // "运行日志" of 帮助: the log of runs and failures, opened with the desktop's program.
    void OpenRunLog();
    // Tells the user that the database could not be used and was moved to path.
    void TellStoreMovedAside(const std::u16string& path);
    // Tells the user, in the status line and a message box, once, that the queue and the archive
    // in the database at path are not being kept, and why.
    void TellStoreNotKept(StoreFault fault, const std::u16string& path);

    CNormTabCtrl& Tabs() const { return *tabs_; }
    CSearchView& AlbumView() const { return *albumView_; }
    CDownloadQueueView& QueueView() const { return *queueView_; }
    CImageDlg& Preview() const { return *preview_; }
    RunLog& Log() { return runLog_; }
    CNormStatic& StatusLine() const { return *status_; }
    QMenuBar& Menu() const { return *menu_; }
    bool IsWaitingToClose() const { return closeTimer_.isActive(); }
    bool IsTransferTextWaiting() const { return statusTurn_.isActive(); }

signals:
    // Every text given to the status line, emitted on the sending thread. What the line itself
    // shows of them, StatusFeed decides.
    void statusTextSet(const QString& text);

public:
    // Neither Enter nor Escape closes the window.
    void accept() override {}
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateMenu();
    void CreatePages();
    void ReportQueueToDesktop(IDesktopNotices& notices);
    void OnTabChanged(int index);
    void ShowQueuePage();
    void OfferStatus(const QString& line, StatusFeed::Kind kind);
    void ShowStatusNow(const QString& text);
    void ShowPendingStatus();
    void ShowPendingStatusInTurn();
    void CloseIfIdle();
    void CloseNow();
    // "启动时继续未完成的下载": the restored entries not yet fetched start as 开始下载 starts them.
    void GoOnWithRestoredQueue();

    IDesktopServices& desktop_;
    // what the download queue reaches of the desktop
    FolderOpenerAdapter folderOpener_;
    CNormTabCtrl* tabs_ = nullptr;
    CSearchView* albumView_ = nullptr;
    CDownloadQueueView* queueView_ = nullptr;
    QPointer<CNormStatic> status_;
    CImageDlg* preview_ = nullptr;
    QMenuBar* menu_ = nullptr;
    VantrelStore* const store_;
    bool storeNotKeptTold_ = false;
    QTimer closeTimer_;
    bool closing_ = false;
    bool shown_ = false;

    StatusFeed statusFeed_;
    QTimer statusTurn_;
    QElapsedTimer statusShown_;
    std::unique_ptr<QueueDesktopReport> queueReport_;
    RunLog runLog_;
};
