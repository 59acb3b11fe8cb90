#pragma once

#include <array>
#include <memory>
#include <string>

#include "download/queue_sink.h"
#include "download/queued_picture.h"
#include "skin/gray_dialog_ex.h"
#include "views/queue_row_source.h"

class CLineColorListCtrl;
class CNormButton;
class DownloadQueue;
class IFolderOpener;
class IPreviewPopup;
class IQueueMonitor;
class IStatusLine;
class QMenu;
class QueueTableModel;
class VantrelStore;

// The queue page: the five buttons over the list of every picture added for download. It owns
// the download queue; the queue's runs go on in the background and the page shows their rows and
// button states as the queue reports them.
class CDownloadQueueView final : public CGrayDialogEx, private IQueueSink, private QueueRowSource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDownloadQueueView)

public:
    // The queue reports to queueMonitor and opens folders with folders; the page's own texts go
    // to statusLine and a hovered row's picture to preview. With a store the queue lasts in it
    // (see DownloadQueue).
    CDownloadQueueView(IStatusLine& statusLine, IPreviewPopup& preview, IQueueMonitor& queueMonitor,
                       IFolderOpener& folders, QWidget* parent = nullptr,
                       VantrelStore* store = nullptr);
    ~CDownloadQueueView() override;

    // Any thread.
    void AddEntry(const QueuedPicture& queued);
    void StartDownloads();
    void PauseDownloads();
    void ResumeDownloads();
    void CancelDownloads();
    void ClearList();
    void SetThreadCount(int threadCount);
    int BusyCount();

    // Fetches the row last right-clicked again.
    void Redownload();
    // Fetches every row that reads "失败" again.
    void RetryFailed();

    DownloadQueue& Queue() const { return *queue_; }
    CLineColorListCtrl& List() const { return *list_; }
    QueueTableModel& Model() const { return *model_; }
    QMenu& RowMenu() const { return *rowMenu_; }

    void accept() override {}
    void reject() override {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::u16string CellText(std::size_t row, int column) const override;
    RowProgress Progress(std::size_t row) const override;
    FailureReason Failure(std::size_t row) const override;
    RowChanges TakeRowChanges() override;
    void RowChangesPending() override;
    void ButtonsChanged() override;
    void ApplyButtons();
    void CreateButtons();
    void CreateList();
    void HotRow(int row);
    void OpenRowMenu(int row, const QPoint& globalPos);

    IStatusLine& statusLine_;
    IPreviewPopup& preview_;
    std::unique_ptr<DownloadQueue> queue_;
    std::unique_ptr<QueueTableModel> model_;
    CLineColorListCtrl* list_ = nullptr;
    std::array<CNormButton*, 5> buttons_{};
    QMenu* rowMenu_ = nullptr;
    int hotRow_ = -1;
    int selectedRow_ = -1;
};
