#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "site/bar_list.h"
#include "site/catalog_category.h"
#include "skin/gray_dialog_ex.h"

class CNormButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// Where the catalogue dialog reads the forum's catalogue; the site by default.
struct CatalogSource {
    // none when the site did not answer
    std::function<std::optional<std::vector<CatalogCategory>>()> loadCategories;
    std::function<BarListPage(const CatalogCategory&, const CatalogSubCategory&, std::int32_t)>
        fetchBarListPage;

    static CatalogSource Site();
};

// "查找贴吧": picks a bar by category, sub-category and page of the forum's catalogue. The album
// view keeps one object for its whole life, so the categories are read once and the page, page
// count and chosen name carry over from one opening to the next. Reads run on a thread of their
// own while the dialog shows the wait cursor and takes no input but Cancel.
class CCatalogDlg final : public CGrayDialogEx {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCatalogDlg)

public:
    explicit CCatalogDlg(CatalogSource source = CatalogSource::Site());
    // Waits for a read still running, up to the network time-outs.
    ~CCatalogDlg() override;

    const std::u16string& ChosenBarName() const { return chosenName_; }
    std::int32_t Page() const { return page_; }
    std::int32_t PageCount() const { return pageCount_; }
    bool IsReading() const { return reading_; }

    // OK: closes only with a chosen name.
    void accept() override;
    void done(int result) override;

signals:
    // A read found the site unreachable; the text says so, for the status line.
    void statusText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetUp();
    void OnTimer();
    void ShowCategories();
    void FillSubCategories(int category);
    void OnCategoryChosen(int index);
    void TurnToPage(const std::function<std::int32_t(std::int32_t)>& next);
    void ReadBarPage();
    void ShowBarPage(const BarListPage& page);
    void FitGridTo(const QStringList& names);
    void TellSiteNotAnswered();
    void Choose(const QListWidgetItem* item);
    void StartRead(std::function<std::function<void()>()> work);
    void SetBusy(bool busy);
    void BuildLayout();

    CatalogSource source_;
    std::vector<CatalogCategory> categories_;
    std::int32_t page_ = 1;
    std::int32_t pageCount_ = 1;
    std::u16string chosenName_;

    QComboBox* categoryList_;
    QComboBox* subCategoryList_;
    CNormButton* queryButton_;
    QLabel* pageCountLabel_;
    CNormButton* previousButton_;
    QLineEdit* pageEdit_;
    CNormButton* nextButton_;
    QListWidget* barList_;
    CNormButton* okButton_;
    CNormButton* cancelButton_;
    QTimer setUpTimer_;
    QPointer<QWidget> focusBeforeRead_;

    // one read at a time; an opening counts up so a late answer leaves a later opening's controls
    std::thread reader_;
    bool reading_ = false;
    bool timerWaiting_ = false;
    int opening_ = 0;
};
