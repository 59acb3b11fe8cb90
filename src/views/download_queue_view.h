#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>

#include "download/queue_sink.h"
#include "download/queued_picture.h"
#include "skin/gray_dialog_ex.h"
#include "store/store_options.h"
#include "views/preview_popup.h"
#include "views/queue_row_source.h"
#include "views/queue_state_filter.h"

class CLineColorListCtrl;
class CNormButton;
class DownloadQueue;
class IFolderOpener;
class IQueueMonitor;
class IStatusLine;
class QComboBox;
class QMenu;
class QueueFollower;
class QueueTableModel;
class VantrelStore;

// The queue page: the five buttons over the list of every picture added for download. It owns
// the download queue; the queue's runs go on in the background and the page shows their rows and
// button states as the queue reports them. The list may show the rows of one state only, and
// follows the newest active row.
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
    // "清空列表": asks first when the options say so and rows not yet saved would go.
    void ClearListAsked();
    void SetThreadCount(int threadCount);
    // The queue's options; the page itself uses those of clearing and following.
    void ApplyOptions(const StoreOptions& options);
    void ShowRows(QueueShown shown);
    int BusyCount();

    // Fetches the rows the row menu was opened for again.
    void Redownload();
    // Fetches again the failed rows among those the row menu was opened for when they were
    // several; otherwise every row that reads "失败".
    void RetryFailed();

    DownloadQueue& Queue() const { return *queue_; }
    CLineColorListCtrl& List() const { return *list_; }
    QueueTableModel& Model() const { return *model_; }
    QMenu& RowMenu() const { return *rowMenu_; }
    QComboBox& StateChoice() const { return *stateChoice_; }
    QueueFollower& Follower() const { return *follower_; }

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
    void CreateStateChoice();
    // The queue's row of an index of the list, or -1.
    int SourceRow(const QModelIndex& index) const;
    bool RowShown(int sourceRow) const;
    void HotRow(int row);
    // The row under the pointer may have moved, changed or gone.
    void RefreshHover();
    void HidePreview();
    void ActOnCurrentRow(PreviewAction action);
    void OpenRowMenu(const QModelIndex& index, const QPoint& globalPos);

    IStatusLine& statusLine_;
    IPreviewPopup& preview_;
    std::unique_ptr<DownloadQueue> queue_;
    std::unique_ptr<QueueTableModel> model_;
    QueueStateFilter* filter_ = nullptr;
    CLineColorListCtrl* list_ = nullptr;
    QueueFollower* follower_ = nullptr;
    std::array<CNormButton*, 5> buttons_{};
    QComboBox* stateChoice_ = nullptr;
    QMenu* rowMenu_ = nullptr;
    bool running_ = false;
    // the row last under the pointer with its file, the row whose preview was last shown, and
    // where the pointer last moved over the list (rows of the queue, -1 for none)
    int hotRow_ = -1;
    std::u16string hotTarget_;
    int previewRow_ = -1;
    std::optional<QPoint> pointer_;
    std::vector<std::size_t> menuRows_;
};
