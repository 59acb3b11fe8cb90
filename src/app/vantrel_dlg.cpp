/*
 * Builds the main window and routes what the pages, the download queue and the store tell it. A
 * status text goes through OfferStatus to StatusFeed, whose answer decides whether it is shown
 * now, posted to the window's thread, delayed by statusTurn_ or dropped. A run's begin, counts and
 * stop reach the desktop report, if there is one, through queued calls, and its end is also
 * written to the log. Closing goes through RequestClose, which cancels busy downloads and polls
 * until CloseNow can end the dialog.
 */
#include "app/vantrel_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QThread>

#include "app/about_dlg.h"
#include "download/download_queue.h"
#include "download/row_texts.h"
#include "net/network_options.h"
#include "platform/to_qstring.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_folders.h"
#include "skin/norm_static.h"
#include "skin/norm_tab_ctrl.h"
#include "store/vantrel_store.h"
#include "views/advance_set_dlg.h"
#include "views/download_queue_view.h"
#include "views/image_dlg.h"
#include "views/one_key_param_dlg.h"
#include "views/other_set_dlg.h"
#include "views/queue_table_model.h"
#include "views/search_view.h"
#include "views/set_basic_dlg.h"
#include "views/settings_file_notice.h"

namespace {

constexpr std::uint32_t kTabBackground = 0xF0F0F0;
constexpr int kSideMargin = 10;
constexpr int kBottomBand = 25;
constexpr int kStatusHeight = 22;

// The core's words for a run's end, in the window's language.
QString RunEndText(RunEnd end) {
    // There is no default label, so a compiler can warn when a new RunEnd value has no case here.
    // Done leaves the switch for the text below it.
    switch (end) {
        case RunEnd::Done:
            break;
        case RunEnd::Paused:
            return QCoreApplication::translate("CVantrelDlg", "下载暂停");
        case RunEnd::Cancelled:
            return QCoreApplication::translate("CVantrelDlg", "下载取消");
    }
    return QCoreApplication::translate("CVantrelDlg", "下载完毕");
}

}  // namespace

CVantrelDlg::CVantrelDlg(IDesktopServices& desktop, QWidget* parent, VantrelStore* store,
                         IDesktopNotices* notices)
    : CGrayDialogEx(parent, Qt::Window),
      desktop_(desktop),
      folderOpener_(desktop),
      store_(store),
      runLog_(ToQString(StateFolder()) + QStringLiteral("/vantrel.log")) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(QIcon(QStringLiteral(":/app/vantrel.png")));
    setWindowTitle(QStringLiteral("Vantrel V2.0"));
    setAccessibleName(QStringLiteral("Vantrel"));
    CreateMenu();
    // The pages must exist before the next step, because the desktop report is built on the queue
    // view's queue and listens to its row model.
    CreatePages();
    if (notices != nullptr) {
        ReportQueueToDesktop(*notices);
    }

    status_ = new CNormStatic(QString(), this);
    status_->setObjectName(QStringLiteral("statusLine"));
    // no accessible name of its own: a screen reader reads and announces the text, as for labels
    status_->setAccessibleDescription(tr("状态"));
    status_->setIndent(kSideMargin);

    preview_ = new CImageDlg(desktop);
    preview_->CreatePopup(this);
    connect(preview_, &CImageDlg::actionRefused, this,
            [this](const QString& text) { SetStatusText(text.toStdU16String()); });

    statusTurn_.setSingleShot(true);
    // The timer leads to ShowPendingStatus, not back to the turn check: by the time it fires the
    // wait is over.
    connect(&statusTurn_, &QTimer::timeout, this, &CVantrelDlg::ShowPendingStatus);
    closeTimer_.setInterval(kClosePollMs);
    connect(&closeTimer_, &QTimer::timeout, this, &CVantrelDlg::CloseIfIdle);
    setMinimumSize(900, 560);
    resize(1000, 680);
    if (store_ != nullptr) {
        // The fault is handed over by a queued call, so the message box opens from the event loop
        // on the window's thread and not inside the store operation that failed. A call still
        // queued when the window is destroyed is dropped by Qt.
        store_->SetFaultListener([this](StoreFault fault) {
            QMetaObject::invokeMethod(
                this, [this, fault] { TellStoreNotKept(fault, store_->Path()); },
                Qt::QueuedConnection);
        });
    }
}

CVantrelDlg::~CVantrelDlg() {
    // The listener holds this window's address, and the store outlives the window, so it is
    // removed before anything is taken down.
    if (store_ != nullptr) {
        store_->SetFaultListener(nullptr);
    }
    // the album page's threads report here: end them while everything they reach still exists
    albumView_->StopBackgroundWork();
    // Left to the QObject base, these children would be deleted after the window's own members,
    // such as the status feed, the log and the folder opener that the queue view was given.
    // Deleting them here keeps those members alive meanwhile. Once the status line is gone its
    // QPointer is null, so a text that arrives while the views go is skipped by ShowStatusNow.
    delete preview_;
    delete status_.data();
    delete queueView_;
    delete albumView_;
    delete tabs_;
}

void CVantrelDlg::CreateMenu() {
    menu_ = new QMenuBar(this);
    menu_->setAccessibleName(tr("菜单"));
    QMenu* downloads = menu_->addMenu(tr("下载操作(&D)"));
    downloads->addAction(tr("退出"), this, &CVantrelDlg::RequestClose);
    QMenu* options = menu_->addMenu(tr("选项设置(&O)"));
    options->addAction(tr("基本设置"), this, &CVantrelDlg::OpenBasicSettings);
    options->addAction(tr("高级设置"), this, &CVantrelDlg::OpenAdvancedSettings);
    options->addAction(tr("其他设置"), this, &CVantrelDlg::OpenOtherSettings);
    QMenu* help = menu_->addMenu(tr("帮助(&H)"));
    help->addAction(tr("关于Vantrel(&A)..."), this, &CVantrelDlg::ShowAbout);
    help->addAction(tr("运行日志(&L)"), this, &CVantrelDlg::OpenRunLog);
    // Alt and a title's key open that menu; F10 opens the first, as on other desktops
    auto* openMenu = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(openMenu, &QShortcut::activated, this, [this] {
        // The menu bar takes the focus first, so that the arrow keys then move through the menu
        // that is made active.
        menu_->setFocus(Qt::ShortcutFocusReason);
        menu_->setActiveAction(menu_->actions().constFirst());
    });
}

void CVantrelDlg::CreatePages() {
    tabs_ = new CNormTabCtrl(this);
    tabs_->setObjectName(QStringLiteral("pages"));
    tabs_->setAccessibleName(tr("页面"));
    tabs_->SetBackgroundColor(kTabBackground);

    albumView_ = new CSearchView(tabs_);
    albumView_->SetWindow(this, this);
    // The window passes itself for three of the queue view's interfaces. A null store is passed on
    // as it is.
    queueView_ = new CDownloadQueueView(*this, *this, *this, folderOpener_, tabs_, store_);
    tabs_->InsertItem(kAlbumTab, albumView_, tr("贴吧"));
    tabs_->InsertItem(kQueueTab, queueView_, tr("下载队列"));
    tabs_->setCurrentIndex(kAlbumTab);
    albumView_->FocusBarName();
    // every entry of the row menu fetches again without clearing the requests
    connect(&queueView_->RowMenu(), &QMenu::triggered, this, [this] { statusFeed_.RunBegins(); });
    // Connected after the first page is chosen, so that choice does not run OnTabChanged.
    connect(tabs_, &QTabWidget::currentChanged, this, &CVantrelDlg::OnTabChanged);
}

void CVantrelDlg::ReportQueueToDesktop(IDesktopNotices& notices) {
    // The report refers to the queue inside the queue view, so this may run only after
    // CreatePages.
    queueReport_ = std::make_unique<QueueDesktopReport>(notices, queueView_->Queue());
    QueueTableModel& rows = queueView_->Model();
    QueueDesktopReport* report = queueReport_.get();
    // Changed, inserted and reset rows all lead to the same slot. With the report as receiver, Qt
    // drops the connections when the report is destroyed.
    connect(&rows, &QueueTableModel::dataChanged, report, &QueueDesktopReport::RowsChanged);
    connect(&rows, &QueueTableModel::rowsInserted, report, &QueueDesktopReport::RowsChanged);
    connect(&rows, &QueueTableModel::modelReset, report, &QueueDesktopReport::RowsChanged);
}

void CVantrelDlg::resizeEvent(QResizeEvent* event) {
    CGrayDialogEx::resizeEvent(event);
    const int menuHeight = menu_->sizeHint().height();
    menu_->setGeometry(0, 0, width(), menuHeight);
    // A 1000 by 680 window with a menu 24 high gives the tabs x 10, y 24, width 980 and height
    // 631, ending at 655. The status line starts at 658, so 3 pixels stay free between them.
    tabs_->setGeometry(kSideMargin, menuHeight, width() - 2 * kSideMargin,
                       height() - menuHeight - kBottomBand);
    // The status line is made after the menu and the tabs and deleted before the tabs, so a resize
    // can come while there is none.
    if (status_) {
        status_->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
    }
}

void CVantrelDlg::showEvent(QShowEvent* event) {
    CGrayDialogEx::showEvent(event);
    // A window that is hidden and shown again gets another show event; the flag keeps the restored
    // queue from being started twice.
    if (!shown_) {
        shown_ = true;
        // once the window is up, so the user sees the run begin
        QTimer::singleShot(0, this, &CVantrelDlg::GoOnWithRestoredQueue);
    }
}

void CVantrelDlg::GoOnWithRestoredQueue() {
    const DownloadQueue& queue = queueView_->Queue();
    const StoreOptions options = queue.Options();
    // Resuming needs a store, both options and at least one waiting row. Without a waiting row the
    // album page stays in front.
    if (store_ != nullptr && options.restoreQueue && options.resumeAtStart &&
        queue.CountRows().waiting > 0) {
        ShowQueueAndStart();
    }
}

void CVantrelDlg::OnTabChanged(int index) {
    if (index == kQueueTab) {
        // The popup belongs to the album page and would otherwise stay open over the queue.
        albumView_->OneKeyPopup().hide();
    }
}

// The queue's interface asks for this method, but the window shows nothing for a bare count.
void CVantrelDlg::ReportCount(int) {}

void CVantrelDlg::SetStatusText(const std::u16string& text) {
    OfferStatus(ToQString(text), StatusFeed::Kind::Plain);
}

// The core's words in the window's language, made of the report's values.
void CVantrelDlg::ReportTransfer(const TransferProgress& progress) {
    // one arg() for all three, so a description holding "%1" stays as it is
    const std::u16string kilobytes = row_texts::Kilobytes(progress.bytesReceived);
    // The arg() that takes several values accepts only strings, so the number is converted first.
    const QString text = tr("正在下载 [%1][%2KB][%3]")
                             .arg(QString::number(progress.sequenceNumber), QStringView(kilobytes),
                                  QStringView(progress.description));
    OfferStatus(text, StatusFeed::Kind::Transfer);
}

void CVantrelDlg::ShowWorkerStatus(const TransferBegins& begins) {
    OfferStatus(tr("正在下载图:%1").arg(begins.sequenceNumber), StatusFeed::Kind::Transfer);
}

void CVantrelDlg::ReportRunEnd(const RunEnded& ended) {
    // the described report, then what this run did: a run of failures no longer reads as done
    const QString line = RunEndText(ended.end) + tr("：完成 %1，跳过 %2，失败 %3")
                                                     .arg(ended.counts.done)
                                                     .arg(ended.counts.skipped)
                                                     .arg(ended.counts.failed);
    // With 8 done, 1 skipped and 2 failed, a finished run reads "下载完毕：完成 8，跳过 1，失败 2". The log
    // gets the same line, followed by its failures.
    OfferStatus(line, StatusFeed::Kind::RunReport);
    runLog_.Append(line, ended, QDateTime::currentDateTime());
    if (queueReport_) {
        QueueDesktopReport* report = queueReport_.get();
        // The counts are copied into the call, because ended is the caller's object and may be
        // gone when the report's thread gets to it.
        QMetaObject::invokeMethod(
            report, [report, counts = ended.counts] { report->RunCounted(counts); },
            Qt::QueuedConnection);
    }
}

void CVantrelDlg::ReportHost(const HostState& state) {
    // the core's words in the window's language, told by the state
    const QString text =
        state.reachable ? tr("站点已恢复连接，继续下载") : tr("站点无法连接，已暂停");
    OfferStatus(text, StatusFeed::Kind::Plain);
}

void CVantrelDlg::OfferStatus(const QString& line, StatusFeed::Kind kind) {
    // Emitted before the feed is asked, so listeners also receive texts that the line drops or
    // overwrites.
    emit statusTextSet(line);
    // thread() is the thread the window lives in, so the comparison tells whether widgets may be
    // touched directly.
    switch (statusFeed_.Offer(line, kind, QThread::currentThread() == thread())) {
        case StatusFeed::Action::ShowNow:
            ShowStatusNow(line);
            break;
        case StatusFeed::Action::Post:
            QMetaObject::invokeMethod(this, &CVantrelDlg::ShowPendingStatus, Qt::QueuedConnection);
            break;
        case StatusFeed::Action::Schedule:
            QMetaObject::invokeMethod(this, &CVantrelDlg::ShowPendingStatusInTurn,
                                      Qt::QueuedConnection);
            break;
        case StatusFeed::Action::Pending:
        case StatusFeed::Action::Drop:
            break;
    }
}

void CVantrelDlg::ShowPendingStatus() {
    // The slot can be empty here: a text shown directly, or another event that ran first, has
    // already cleared it.
    if (const std::optional<QString> text = statusFeed_.TakePending()) {
        ShowStatusNow(*text);
    }
}

// Fifteen workers report far faster than anyone reads, and every new text repaints the line.
void CVantrelDlg::ShowPendingStatusInTurn() {
    // The running timer will take whatever text is pending when it fires, so a newer one needs no
    // timer of its own.
    if (statusTurn_.isActive()) {
        return;
    }
    // If the last text was shown 30 ms ago, the timer waits the remaining 70 ms. After 100 ms or
    // more, or when nothing was shown yet, the text goes out at once.
    const qint64 wait = statusShown_.isValid() ? kTransferTextMs - statusShown_.elapsed() : 0;
    if (wait <= 0) {
        ShowPendingStatus();
        return;
    }
    statusTurn_.start(int(wait));
}

void CVantrelDlg::ShowStatusNow(const QString& text) {
    // The clock restarts for every kind of text, so a transfer text also leaves a plain message or
    // a report its 100 ms.
    statusShown_.start();
    if (status_) {
        status_->setText(text);
    }
}

void CVantrelDlg::NotifyRunBegins() {
    // Done directly on the calling thread and not queued, so the hold of the last report is lifted
    // before this method returns and the new run's first texts are not dropped.
    statusFeed_.RunBegins();
    if (queueReport_) {
        // counted before the run is launched: the report may hear of it after its first pictures
        QueueDesktopReport* report = queueReport_.get();
        QMetaObject::invokeMethod(
            report, [report, atStart = report->CountRows()] { report->RunBegins(atStart); },
            Qt::QueuedConnection);
    }
}

void CVantrelDlg::NotifyQueueStopped() {
    if (queueReport_) {
        // asked on the user-interface thread, where the window's activity is known
        QMetaObject::invokeMethod(
            this, [this] { queueReport_->RunEnds(isActiveWindow()); }, Qt::QueuedConnection);
    }
}

void CVantrelDlg::AddDownload(const QueuedPicture& queued) {
    queueView_->AddEntry(queued);
    if (queueReport_) {
        // Only the bar name goes to the report, directly on the caller's thread; the picture
        // itself is kept by the queue view.
        queueReport_->AddBar(queued.barName);
    }
}

void CVantrelDlg::SetThreadCount(int count) {
    queueView_->SetThreadCount(count);
}

void CVantrelDlg::ShowQueueAndStart() {
    // Only the page change has to happen on the window's thread. StartDownloads runs on the
    // caller's thread and does not wait for a posted page change, so downloads may begin before
    // the page is seen.
    if (QThread::currentThread() == thread()) {
        ShowQueuePage();
    } else {
        QMetaObject::invokeMethod(this, &CVantrelDlg::ShowQueuePage, Qt::QueuedConnection);
    }
    queueView_->StartDownloads();
}

void CVantrelDlg::ShowQueuePage() {
    // With the tab control's signals blocked, OnTabChanged does not run, so the album page's popup
    // stays as it is when the program and not the user changes the page.
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(kQueueTab);
}

void CVantrelDlg::ShowPreview(const std::u16string& caption, const std::u16string& filePath,
                              const std::u16string& webAddress, QWidget* anchor, bool links) {
    // The strings are copied, because the call may run after the caller has returned. The anchor
    // is held by a QPointer, which turns null if that widget is deleted before then.
    auto show = [this, caption, filePath, webAddress, anchor = QPointer<QWidget>(anchor), links] {
        // An empty path is a request to hide the preview, and a file that ShowImageFile refuses
        // hides it too, so no earlier picture stays up. The popup is placed before it is shown, to
        // keep it from jumping.
        if (!filePath.empty() &&
            preview_->ShowImageFile(caption, filePath, webAddress, anchor, links)) {
            preview_->PlacePopup();
            preview_->show();
        } else {
            preview_->hide();
        }
    };
    if (QThread::currentThread() == thread()) {
        show();
    } else {
        QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
    }
}

void CVantrelDlg::RunPreviewAction(PreviewAction action, const std::u16string& filePath,
                                   const std::u16string& webAddress) {
    // On the window's thread the action runs before this method returns; from another thread it is
    // queued. The functor owns its QString copies in both cases.
    QMetaObject::invokeMethod(
        this,
        [this, action, file = QString::fromStdU16String(filePath),
         address = QString::fromStdU16String(webAddress)] { preview_->Act(action, file, address); },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void CVantrelDlg::OpenBasicSettings() {
    Settings& settings = GetSettings();
    CSetBasicDlg dialog(settings, this);
    CSetBasicDlg::Values values;
    // The dialog starts from the settings in force. The folder comes from DownloadFolder, not from
    // a settings field read here.
    values.threadCount = settings.threadCount();
    values.displayMode = settings.displayMode();
    values.timeoutSeconds = settings.timeoutSeconds();
    values.reserved = settings.reserved();
    values.folder = ToQString(DownloadFolder(settings));
    dialog.SetValues(values);
    if (dialog.exec() == QDialog::Accepted) {
        // The album page takes the accepted values over, so this method writes no setting itself.
        albumView_->ApplyBasicSettings(dialog);
    }
}

void CVantrelDlg::OpenAdvancedSettings() {
    Settings& settings = GetSettings();
    CAdvanceSetDlg dialog(this);
    dialog.SetValues({ToQString(settings.namePrefix()), ToQString(settings.nameSuffix()),
                      settings.nameMode(), ToQString(settings.replaceFrom()),
                      ToQString(settings.replaceTo())});
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const CAdvanceSetDlg::Values& values = dialog.GetValues();
    // A cancelled dialog has returned above with nothing changed. The values are set in memory
    // first and then saved in one go, and the result of the save is passed on to the user notice.
    settings.setNamePrefix(values.namePrefix.toStdU16String());
    settings.setNameSuffix(values.nameSuffix.toStdU16String());
    settings.setNameMode(values.nameMode);
    settings.setReplaceFrom(values.replaceFrom.toStdU16String());
    settings.setReplaceTo(values.replaceTo.toStdU16String());
    TellSettingsFileResult(this, SaveSettings(settings));
}

void CVantrelDlg::OpenOtherSettings() {
    DownloadQueue& queue = queueView_->Queue();
    COtherSetDlg dialog(this);
    // The stored options are preferred; without a store the queue's own options fill the dialog.
    const StoreOptions before = store_ != nullptr ? store_->LoadOptions() : queue.Options();
    dialog.SetValues(before);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    queueView_->ApplyOptions(dialog.GetValues());
    // the options in force were set from these at start; unchanged, they stay as they are
    if (dialog.GetValues().network != before.network) {
        SetNetworkOptions(dialog.GetValues().network);
    }
    // Without a store the choice is applied to the running program but not saved here.
    if (store_ != nullptr) {
        store_->SaveOptions(dialog.GetValues());
    }
}

void CVantrelDlg::TellStoreMovedAside(const std::u16string& path) {
    MessageBoxW(tr("下载记录数据库已损坏，已改名保存为：\n%1\n并新建了一个空的数据库。")
                    .arg(ToQString(path)),
                QString(), QMessageBox::Warning);
}

namespace {

QString StoreFaultReason(StoreFault fault) {
    // kNone leaves the switch and gives an empty reason. As there is no default label, a compiler
    // can point out a fault that has no text.
    switch (fault) {
        case StoreFault::kNone:
            break;
        case StoreFault::kHeldByOther:
            return QCoreApplication::translate("CVantrelDlg", "另一个 Vantrel 正在使用该数据库");
        case StoreFault::kNewerVersion:
            return QCoreApplication::translate("CVantrelDlg",
                                               "数据库由更新版本的 Vantrel 创建，本版本不改动它");
        case StoreFault::kDiskFull:
            return QCoreApplication::translate("CVantrelDlg", "磁盘已满");
        case StoreFault::kReadOnly:
            return QCoreApplication::translate("CVantrelDlg", "数据库文件或其文件夹不可写");
        case StoreFault::kLocked:
            return QCoreApplication::translate("CVantrelDlg", "数据库被其他程序锁定");
        case StoreFault::kInputOutput:
            return QCoreApplication::translate("CVantrelDlg", "读写磁盘出错");
        case StoreFault::kCannotOpen:
            return QCoreApplication::translate("CVantrelDlg", "数据库无法打开");
    }
    return QString();
}

}  // namespace

void CVantrelDlg::TellStoreNotKept(StoreFault fault, const std::u16string& path) {
    if (storeNotKeptTold_) {
        return;
    }
    // Set before the box opens: a fault delivered while the box is up then returns at the check
    // above and opens no second one.
    storeNotKeptTold_ = true;
    const QString reason = StoreFaultReason(fault);
    SetStatusText((tr("下载队列和下载记录未保存：") + reason).toStdU16String());
    // Both values go into one arg() call, so a "%1" inside the path is not taken for a
    // placeholder.
    MessageBoxW(tr("下载队列和下载记录未能保存：%1。\n数据库：%2\n"
                   "下载的图片不会记入下载记录，队列在下次启动时也不会恢复。")
                    .arg(reason, ToQString(path)),
                QString(), QMessageBox::Warning);
}

void CVantrelDlg::OpenRunLog() {
    // The file is made first, because before the first run has ended there may be nothing to open.
    if (!runLog_.Ensure()) {
        SetStatusText((tr("无法创建运行日志：") + runLog_.Path()).toStdU16String());
        return;
    }
    // The callback reports through SetStatusText, which works from any thread, so it does not
    // matter where it is called.
    desktop_.OpenWithProgram(runLog_.Path().toStdU16String(), [this] {
        SetStatusText(tr("无法打开运行日志：没有可以打开它的程序").toStdU16String());
    });
}

void CVantrelDlg::ShowAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CVantrelDlg::closeEvent(QCloseEvent* event) {
    // A close event is accepted only after CloseNow has set closing_. Any earlier one is ignored
    // and becomes a request, which may have to wait for the workers.
    if (closing_) {
        event->accept();
        return;
    }
    event->ignore();
    RequestClose();
}

void CVantrelDlg::keyPressEvent(QKeyEvent* event) {
    // a dialog presses its default button on Enter; this window has none to press
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return;
        default:
            CGrayDialogEx::keyPressEvent(event);
    }
}

void CVantrelDlg::RequestClose() {
    if (queueView_->BusyCount() > 0) {
        // Cancelling does not end the workers at once, so the window stays open and the timer
        // looks again every second. Asking again while it waits restarts that second and repeats
        // the cancel.
        closeTimer_.start();
        queueView_->CancelDownloads();
        return;
    }
    CloseNow();
}

void CVantrelDlg::CloseIfIdle() {
    // The check repeats until the count is zero, so the window closes up to about a second after
    // the last worker ends.
    if (queueView_->BusyCount() == 0) {
        CloseNow();
    }
}

void CVantrelDlg::CloseNow() {
    closeTimer_.stop();
    preview_->hide();
    // Set before the dialog ends, so that a close event arriving from then on is accepted and not
    // turned into a new request.
    closing_ = true;
    // accept() and reject() do nothing in this class, so done() is called directly; it ends the
    // exec() that runs the window.
    QDialog::done(QDialog::Accepted);
}
