#include "views/download_view.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "net/web_client.h"
#include "platform/to_qstring.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_history.h"
#include "settings/timeout_setting.h"
#include "site/album_page.h"
#include "site/album_queueing.h"
#include "site/bar_name.h"
#include "site/bar_name_code_page.h"
#include "skin/horizontal_rule.h"
#include "skin/norm_button.h"
#include "skin/norm_static.h"
#include "tasks/thread_pool.h"
#include "views/image_tree_ctrl.h"
#include "views/one_key_param_dlg.h"
#include "views/queue_commands.h"
#include "views/settings_file_notice.h"
#include "views/status_line.h"
#include "views/update_image_task.h"

namespace {

constexpr std::uint32_t kPoolThreads = 2;
constexpr std::uint32_t kPoolCapacity = 10000;
// Upper bound for the page field. The lower bound is 0, because Search writes 0 there before the
// field is read again.
constexpr int kLargestPage = 10000000;

}  // namespace

CDownloadView::CDownloadView(QWidget* parent)
    : CGrayDialogEx(parent, Qt::Widget),
      barNameLabel_(new CNormStatic(tr("贴吧名称"), this)),
      barNameBox_(new QComboBox(this)),
      catalogueButton_(new CNormButton(tr("浏览"), this)),
      searchButton_(new CNormButton(tr("搜索相册"), this)),
      oneKeyButton_(new CNormButton(tr("一键下载"), this)),
      topRule_(MakeHorizontalRule(this)),
      totalsText_(new CNormStatic(QString(), this)),
      previousButton_(new CNormButton(tr("上一页"), this)),
      pageLabel_(new CNormStatic(tr("当前第"), this)),
      pageEdit_(new QLineEdit(this)),
      pageSuffix_(new CNormStatic(
          tr("页", "after the page number; English has nothing there, a zero-width space"), this)),
      nextButton_(new CNormButton(tr("下一页"), this)),
      selectAllBox_(new QCheckBox(tr("全选"), this)),
      downloadButton_(new CNormButton(tr("下载"), this)),
      listRule_(MakeHorizontalRule(this)),
      list_(new CImageTreeCtrl(this)),
      client_(std::make_unique<WebClient>()),
      pool_(std::make_unique<ThreadPool>(kPoolThreads, kPoolCapacity)),
      oneKeyPopup_(new COneKeyParamDlg()) {
    // QDialog turns a window type of 0 (Qt::Widget) into Qt::Dialog; a page is a child widget
    setWindowFlags(Qt::Widget);
    barNameBox_->setEditable(true);
    barNameBox_->setInsertPolicy(QComboBox::NoInsert);
    barNameLabel_->setBuddy(barNameBox_);
    barNameBox_->setAccessibleName(barNameLabel_->text());
    // the text field inside holds the focus, so a screen reader announces it by this name
    barNameBox_->lineEdit()->setAccessibleName(barNameLabel_->text());
    totalsText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pageLabel_->setBuddy(pageEdit_);
    pageEdit_->setAccessibleName(pageLabel_->text());
    list_->SetAccessibleName(tr("相册列表"));
    // an auto-default button registers with the main window once it has had the focus and then
    // takes Enter from the whole page; Enter is dispatched by keyPressEvent instead
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }
    SetUpList();

    Settings& settings = GetSettings();
    TellSettingsFileResult(this, LoadSettings(settings));
    if (settings.displayMode() == CImageTreeCtrl::kThumbnails ||
        settings.displayMode() == CImageTreeCtrl::kReport) {
        list_->SetListMode(settings.displayMode());
        list_->SetView(settings.displayMode() == CImageTreeCtrl::kThumbnails
                           ? CColorListCtrl::View::LargeIcon
                           : CColorListCtrl::View::Report);
    }
    client_->SetStatus(&stopStatus_);
    ApplyClientTimeouts();
    oneKeyPopup_->Create(this);
    WriteControls();

    connect(searchButton_, &QPushButton::clicked, this, &CDownloadView::Search);
    connect(previousButton_, &QPushButton::clicked, this, &CDownloadView::PreviousPage);
    connect(nextButton_, &QPushButton::clicked, this, &CDownloadView::NextPage);
    connect(oneKeyButton_, &QPushButton::clicked, this, [this] {
        if (!busy_) {
            ShowOneKeyPopup();
        }
    });
    // a click, Space and the accessible toggle all change the box; the program's own settings
    // of it are made with its signals blocked
    connect(selectAllBox_, &QCheckBox::toggled, this, &CDownloadView::SelectAll);
    connect(downloadButton_, &QPushButton::clicked, this, &CDownloadView::Download);
    connect(oneKeyPopup_, &COneKeyParamDlg::startOneKey, this, &CDownloadView::StartOneKey);
}

CDownloadView::~CDownloadView() {
    // The run threads hold this, so they have to end before any member goes.
    StopBackgroundWork();
}

void CDownloadView::SetUpList() {
    list_->SetCheckBoxes(true);
    list_->SetGridLines(true);
    list_->InsertColumn(CImageTreeCtrl::kName, tr("名称"), 100);
    list_->InsertColumn(CImageTreeCtrl::kAlbumId, tr("相册标识"), 100);
    list_->InsertColumn(CImageTreeCtrl::kPictureCount, tr("相片数"), 50);
    list_->InsertColumn(CImageTreeCtrl::kCoverUrl, tr("地址"), 400);
    list_->InsertColumn(CImageTreeCtrl::kBarName, tr("贴吧"), 50);
    list_->CreateImageList();
}

void CDownloadView::SetWindow(IStatusLine* statusLine, IQueueCommands* queue) {
    statusLine_ = statusLine;
    queueCommands_ = queue;
    list_->SetStatusLine(statusLine);
}

void CDownloadView::FocusBarName() {
    barNameBox_->setFocus(Qt::OtherFocusReason);
}

void CDownloadView::StopBackgroundWork() {
    // The flag carries no other data with it, so relaxed order is enough. It goes up before the
    // joins, or a run in the middle of queueing would be waited for to its natural end.
    stopping_.store(true, std::memory_order_relaxed);
    list_->StopLoading();
    runs_.JoinAll();
    // Tasks handed back by the pool will not be deleted by it any more. Those that do not delete
    // themselves by flag stay with their owner.
    for (IMonitor* task : pool_->shutdown()) {
        if (task->autoDelete()) {
            delete task;
        }
    }
    // A task still at work may be waiting for a call into this thread, so plain sleeping could
    // wait for ever. Only queued calls are delivered here, for every object of the thread; clicks
    // and keys stay in the queue and cannot start new work.
    while (pool_->liveCount() > 0) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool CDownloadView::ReadControls() {
    // Read first, so that a bad page number leaves all three fields as they were.
    const std::optional<int> page = ReadIntField(*pageEdit_, 0, kLargestPage);
    if (!page) {
        return false;
    }
    barName_ = barNameBox_->currentText();
    page_ = *page;
    selectAll_ = selectAllBox_->isChecked();
    return true;
}

void CDownloadView::WriteControls() {
    barNameBox_->setEditText(barName_);
    pageEdit_->setText(QString::number(page_));
    ShowSelectAll(selectAll_);
}

void CDownloadView::ShowSelectAll(bool ticked) {
    // Without this, EndRun's tick would go through SelectAll as if the user had made it.
    const QSignalBlocker quiet(selectAllBox_);
    selectAllBox_->setChecked(ticked);
}

bool CDownloadView::NormaliseBarName() {
    if (busy_ || !ReadControls()) {
        return false;
    }
    const std::u16string trimmed = TrimmedBarName(barName_.toStdU16String());
    if (trimmed.empty()) {
        return false;
    }
    barName_ = QString::fromStdU16String(WithoutBarSuffix(trimmed));
    return BarNameFitsCodePage();
}

bool CDownloadView::BarNameFitsCodePage() {
    const std::optional<char32_t> outside =
        FirstCharacterOutsideCodePage(barName_.toStdU16String());
    if (!outside) {
        return true;
    }
    const char32_t character = *outside;
    MessageBoxW(tr("贴吧名称中的字符“%1”（U+%2）无法发送给站点，请去掉它。")
                    .arg(QString::fromUcs4(&character, 1),
                         QString::number(uint(character), 16).toUpper().rightJustified(4, u'0')),
                QStringLiteral("Vantrel"), QMessageBox::Critical);
    barNameBox_->setFocus(Qt::OtherFocusReason);
    return false;
}

void CDownloadView::accept() {
    Search();
}

// QDialog calls this on Escape and would hide the page, so it does nothing.
void CDownloadView::reject() {}

void CDownloadView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        CGrayDialogEx::keyPressEvent(event);
        return;
    }
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    // A focused button outside this page does not count, and Enter then searches.
    if (button != nullptr && isAncestorOf(button)) {
        // A disabled button still swallows Enter, so no search starts from it.
        if (button->isEnabled()) {
            button->click();
        }
        return;
    }
    accept();
}

void CDownloadView::Search() {
    if (!NormaliseBarName()) {
        return;
    }
    // StartPageRead lifts the 0 to page 1, for a new bar and for the same one alike.
    page_ = 0;
    WriteControls();
    StartPageRead();
}

void CDownloadView::PreviousPage() {
    if (!NormaliseBarName()) {
        return;
    }
    page_ = std::max(page_ - 1, 1);
    WriteControls();
    StartPageRead();
}

void CDownloadView::NextPage() {
    if (!NormaliseBarName()) {
        return;
    }
    // On page 3 of 3 this gives min(4, 3) = 3. The outer max turns a page count of 0 into page 1.
    page_ = std::max(std::min(page_ + 1, totals_.pageCount), 1);
    WriteControls();
    StartPageRead();
}

void CDownloadView::StartPageRead() {
    if (!ReadControls()) {
        return;
    }
    BeginRun();
    Settings& settings = GetSettings();
    AddBarHistory(settings, barName_.toStdU16String());
    TellSettingsFileResult(this, SaveSettings(settings));
    if (barName_.toStdU16String() != lastBarName_) {
        page_ = 1;
    } else {
        page_ = std::max(std::min(page_, totals_.pageCount), 1);
    }
    WriteControls();
    SetStatus(tr("开始读取数据"));
    const PageRun run{barName_.toStdU16String(), page_, false, 0};
    runs_.Start([this, run] { RunPageThread(run); });
}

void CDownloadView::StartOneKey() {
    if (busy_ || !ReadControls() || !BarNameFitsCodePage()) {
        return;
    }
    BeginRun();
    Settings& settings = GetSettings();
    AddBarHistory(settings, barName_.toStdU16String());
    TellSettingsFileResult(this, SaveSettings(settings));
    SetStatus(tr("开始读取数据"));
    const PageRun run{barName_.toStdU16String(), 1, true, oneKeyPopup_->Count()};
    runs_.Start([this, run] { RunPageThread(run); });
}

// Runs on the user-interface thread before the run's thread exists, while nothing else uses
// client_ or the list's albums. Whoever calls it must see to it that EndRun follows, or the page
// stays locked.
void CDownloadView::BeginRun() {
    busy_ = true;
    list_->ClearAlbums();
    SetRunButtonsEnabled(false);
    ApplyClientTimeouts();
}

void CDownloadView::RunPageThread(const PageRun& run) {
    if (run.barName != lastBarName_) {
        lastBarName_ = run.barName;
    }
    QString outcome;
    if (run.oneKey) {
        outcome = RunOneKeyPages(run);
    } else {
        outcome = ReadPage(run);
    }
    EndRun(true);
    list_->LoadMissingThumbnails();
    // after the loader's last text, which empties the line
    if (!outcome.isEmpty()) {
        SetStatus(outcome);
    }
}

QString CDownloadView::ReadPage(const PageRun& run) {
    // the album total the page states tells a page that was read from one that was not
    constexpr std::int32_t kNotStated = std::numeric_limits<std::int32_t>::min();
    AlbumTotals stated{kNotStated, 0};
    const bool answered = ReadAlbumPage(*client_, run.page, run.barName, albums_, stated);
    if (stated.albumTotal != kNotStated) {
        totals_ = stated;
    }
    for (const AlbumRecord& album : albums_) {
        if (!album.coverUrl.empty()) {
            list_->AddAlbum(album);
        }
    }
    ShowTotals();
    list_->ShowAddedAlbums();
    if (!answered) {
        return SiteNotAnswered();
    }
    if (stated.albumTotal == kNotStated) {
        return tr("无法读取相册页");
    }
    if (albums_.empty() && stated.albumTotal <= 0) {
        return tr("该贴吧没有相册");
    }
    return {};
}

QString CDownloadView::RunOneKeyPages(const PageRun& run) {
    const bool answered = QueueOneKey(*client_, run.barName, run.wanted, albums_, totals_,
                                      AddPictureFunction(), StopQueueingFunction());
    ShowTotals();
    if (Stopping() || queueCommands_ == nullptr) {
        return {};
    }
    // nothing was queued, and a run would only fail against a site that does not answer
    if (!answered) {
        return SiteNotAnswered();
    }
    SetStatus(tr("添加完成，开始下载"));
    queueCommands_->ShowQueueAndStart();
    return {};
}

QString CDownloadView::SiteNotAnswered() {
    return tr("无法连接站点");
}

void CDownloadView::Download() {
    if (busy_) {
        return;
    }
    // BeginRun is not used here because it clears the list, and the ticked rows are what this run
    // works through.
    busy_ = true;
    SetRunButtonsEnabled(false);
    ApplyClientTimeouts();
    runs_.Start([this] {
        RunDownloadThread();
        EndRun(false);
    });
}

void CDownloadView::RunDownloadThread() {
    const int rows = list_->RowCount();
    for (int row = 0; row < rows && !Stopping(); ++row) {
        if (list_->IsTicked(row)) {
            const AlbumRecord album = list_->GetAlbumRecord(row);
            QueueAlbum(album, album.pictureCount);
        }
    }
    if (!Stopping() && queueCommands_ != nullptr) {
        SetStatus(tr("添加完成，开始下载"));
        queueCommands_->ShowQueueAndStart();
    }
}

// The leading :: in the call selects the free function; without it the name would find this
// member, which takes other arguments.
void CDownloadView::QueueAlbum(const AlbumRecord& album, std::int32_t limit) {
    ::QueueAlbum(*client_, album, limit, AddPictureFunction(), StopQueueingFunction());
}

QueuePicture CDownloadView::AddPictureFunction() {
    return [this](const PictureRecord& picture, const AlbumRecord& album) {
        if (queueCommands_ == nullptr) {
            return;
        }
        queueCommands_->AddDownload({picture, album.barName, list_->GetReferer(), album.albumId});
        SetStatus(tr("添加[%1]到下载任务队列").arg(ToQString(picture.description)));
    };
}

QueueingStopped CDownloadView::StopQueueingFunction() {
    return [this] { return Stopping(); };
}

void CDownloadView::ShowTotals() {
    const QString text =
        tr("共%1个相册 【%2】页").arg(totals_.albumTotal).arg(AlbumPageCount(totals_.albumTotal));
    QMetaObject::invokeMethod(
        this, [this, text] { totalsText_->setText(text); }, Qt::QueuedConnection);
}

void CDownloadView::EndRun(bool tickSelectAll) {
    // Queued after the run's ShowTotals to the same object, so the totals are in place before the
    // buttons come back.
    QMetaObject::invokeMethod(
        this,
        [this, tickSelectAll] {
            busy_ = false;
            SetRunButtonsEnabled(true);
            if (tickSelectAll) {
                ShowSelectAll(true);
            }
        },
        Qt::QueuedConnection);
}

void CDownloadView::SetRunButtonsEnabled(bool enabled) {
    // The "全选" box is locked too, since changing ticks would alter the rows RunDownloadThread is
    // walking through.
    for (QWidget* control : std::initializer_list<QWidget*>{
             previousButton_, nextButton_, searchButton_, downloadButton_, oneKeyButton_,
             catalogueButton_, selectAllBox_}) {
        control->setEnabled(enabled);
    }
}

void CDownloadView::SelectAll() {
    if (busy_ || !ReadControls()) {
        return;
    }
    for (int row = 0; row < list_->GetItemCount(); ++row) {
        list_->SetCheck(row, selectAll_);
    }
}

void CDownloadView::ApplyBasicSettings(const CSetBasicDlg& dialog) {
    const CSetBasicDlg::Values& values = dialog.GetValues();
    if (values.displayMode == CImageTreeCtrl::kThumbnails) {
        list_->SetListMode(CImageTreeCtrl::kThumbnails);
        list_->SetView(CColorListCtrl::View::LargeIcon);
        pool_->execute(new UpdateImageTask(*this));
    } else if (values.displayMode == CImageTreeCtrl::kReport) {
        list_->SetListMode(CImageTreeCtrl::kReport);
        list_->SetView(CColorListCtrl::View::Report);
    }
    const std::u16string folder = values.folder.toStdU16String();
    Settings& settings = GetSettings();
    settings.setThreadCount(values.threadCount);
    settings.setDisplayMode(values.displayMode);
    settings.setTimeoutSeconds(values.timeoutSeconds);
    settings.setReserved(values.reserved);
    settings.setDownloadFolder(folder);
    if (queueCommands_ != nullptr) {
        queueCommands_->SetThreadCount(values.threadCount);
    }
    AddFolderHistory(settings, folder);
    TellSettingsFileResult(this, SaveSettings(settings));
    if (!busy_) {
        ApplyClientTimeouts();
    }
}

void CDownloadView::ApplyClientTimeouts() {
    ApplyTimeoutSetting(*client_);
}

void CDownloadView::SetStatus(const QString& text) {
    if (statusLine_ != nullptr) {
        statusLine_->SetStatusText(text.toStdU16String());
    }
}
