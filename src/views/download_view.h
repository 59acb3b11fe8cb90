#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "site/album_queueing.h"
#include "site/album_record.h"
#include "skin/gray_dialog_ex.h"
#include "views/background_runs.h"
#include "views/set_basic_dlg.h"
#include "views/stop_when_asked.h"

class CImageTreeCtrl;
class CNormButton;
class CNormStatic;
class COneKeyParamDlg;
class IQueueCommands;
class IStatusLine;
class WebClient;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class ThreadPool;

// The album page's behaviour: the user names a bar, reads its album pages into the thumbnail
// list, ticks albums and downloads them, or has the first N pictures of the bar queued at once.
// Each page read, one-key run and download preparation runs on a thread of its own, one at a
// time: while one runs, no second one starts. The subclass arranges the controls.
class CDownloadView : public CGrayDialogEx {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDownloadView)

public:
    explicit CDownloadView(QWidget* parent = nullptr);
    ~CDownloadView() override;

    // Where the view and its list show texts, and where it queues pictures; set by the window.
    void SetWindow(IStatusLine* statusLine, IQueueCommands* queue);
    // Where a user starts: typing a bar name. Call once the page has its final parent.
    void FocusBarName();
    CImageTreeCtrl& ImageList() { return *list_; }
    COneKeyParamDlg& OneKeyPopup() { return *oneKeyPopup_; }

    // Takes the values of a confirmed basic settings dialog, stores and applies them.
    void ApplyBasicSettings(const CSetBasicDlg& dialog);
    // Queues the popup's number of pictures from the bar's first albums on.
    void StartOneKey();
    // True while a page read, one-key run or download preparation holds the view.
    bool IsBusy() const { return busy_; }
    // Stops the background work for good and waits for it, carrying out the window requests it
    // waits for meanwhile. The owner calls it before it tears down what the work reports to;
    // destruction does it too.
    void StopBackgroundWork();

protected:
    virtual void ShowOneKeyPopup() = 0;

    // Reads the controls into the fields; false, after the standard prompt, when the page field
    // holds no page number.
    bool ReadControls();
    void WriteControls();
    void ShowSelectAll(bool ticked);
    QString& BarName() { return barName_; }
    void SetStatus(const QString& text);

    CNormStatic* barNameLabel_;
    QComboBox* barNameBox_;
    CNormButton* catalogueButton_;
    CNormButton* searchButton_;
    CNormButton* oneKeyButton_;
    QFrame* topRule_;
    CNormStatic* totalsText_;
    CNormButton* previousButton_;
    CNormStatic* pageLabel_;
    QLineEdit* pageEdit_;
    CNormStatic* pageSuffix_;
    CNormButton* nextButton_;
    QCheckBox* selectAllBox_;
    CNormButton* downloadButton_;
    QFrame* listRule_;
    CImageTreeCtrl* list_;

private:
    struct PageRun {
        std::u16string barName;
        std::int32_t page = 1;
        bool oneKey = false;  // else a normal page read
        std::int32_t wanted = 0;
    };

    void accept() override;
    void reject() override;
    // Enter presses the focused button of the page, and searches from anywhere else on it.
    void keyPressEvent(QKeyEvent* event) override;

    void SetUpList();
    void Search();
    void PreviousPage();
    void NextPage();
    void SelectAll();
    void Download();
    // Reads the controls and normalises the bar name; false when the action ends here.
    bool NormaliseBarName();
    // False, after a message naming it, when the bar name holds a character the site cannot take.
    bool BarNameFitsCodePage();
    void StartPageRead();
    void BeginRun();
    void RunPageThread(const PageRun& run);
    // Answers what the status line is to say at the end, as ReadPage does.
    QString RunOneKeyPages(const PageRun& run);
    static QString SiteNotAnswered();
    // Reads the run's page into the list; answers what the status line is to say about it.
    QString ReadPage(const PageRun& run);
    void RunDownloadThread();
    void QueueAlbum(const AlbumRecord& album, std::int32_t limit);
    // How the core's queueing hands each picture to the queue, and when it gives up.
    QueuePicture AddPictureFunction();
    QueueingStopped StopQueueingFunction();
    void ShowTotals();
    // Frees the view for the next run; a page read also shows "全选" ticked, as its rows are.
    void EndRun(bool tickSelectAll);
    void SetRunButtonsEnabled(bool enabled);
    void ApplyClientTimeouts();
    bool Stopping() const { return stopping_.load(std::memory_order_relaxed); }

    QString barName_ = QStringLiteral("风景");
    std::int32_t page_ = 1;
    bool selectAll_ = false;
    // written by the run that holds the view, read by the user-interface thread between runs
    std::u16string lastBarName_;
    AlbumTotals totals_;
    std::vector<AlbumRecord> albums_;

    IStatusLine* statusLine_ = nullptr;
    IQueueCommands* queueCommands_ = nullptr;
    std::atomic<bool> stopping_{false};
    bool busy_ = false;
    StopWhenAsked stopStatus_{stopping_};
    std::unique_ptr<WebClient> client_;
    std::unique_ptr<ThreadPool> pool_;
    COneKeyParamDlg* oneKeyPopup_;
    BackgroundRuns runs_;
};
