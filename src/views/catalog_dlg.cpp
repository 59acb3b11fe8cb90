/*
 * Lets the user pick a bar name from a catalogue that is read on a background thread. Showing the
 * dialog starts a one-shot timer; when it fires, the categories are loaded, or shown from the copy
 * kept from an earlier opening, and the user's choices then read one page of names each. StartRead
 * runs a function on the reader thread, and the function that one returns runs on the window's
 * thread, where it may change members and controls. opening_ tells a late answer whether the
 * controls still belong to the opening that asked.
 */
#include "views/catalog_dlg.h"

#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/to_qstring.h"
#include "site/catalog_page.h"
#include "skin/horizontal_rule.h"
#include "skin/norm_button.h"

namespace {

// SetUp starts the timer anew and done() stops it, so a dialog closed within this second begins no
// category read.
constexpr int kSetUpDelayMs = 1000;
constexpr int kBarNameWidth = 100;

}  // namespace

// Both functions are called on the reader thread, so whatever stands in for them must not touch
// widgets.
CatalogSource CatalogSource::Site() {
    return {LoadCatalogCategories, FetchBarListPage};
}

CCatalogDlg::CCatalogDlg(CatalogSource source)
    : source_(std::move(source)),
      categoryList_(new QComboBox(this)),
      subCategoryList_(new QComboBox(this)),
      queryButton_(new CNormButton(tr("查询"), this)),
      pageCountLabel_(new QLabel(this)),
      previousButton_(new CNormButton(tr("上一页"), this)),
      pageEdit_(new QLineEdit(this)),
      nextButton_(new CNormButton(tr("下一页"), this)),
      barList_(new QListWidget(this)),
      okButton_(new CNormButton(tr("确定"), this)),
      cancelButton_(new CNormButton(tr("取消"), this)) {
    setWindowTitle(tr("查找贴吧"));
    categoryList_->setObjectName(QStringLiteral("categoryList"));
    subCategoryList_->setObjectName(QStringLiteral("subCategoryList"));
    queryButton_->setObjectName(QStringLiteral("queryButton"));
    pageCountLabel_->setObjectName(QStringLiteral("pageCountLabel"));
    previousButton_->setObjectName(QStringLiteral("previousButton"));
    pageEdit_->setObjectName(QStringLiteral("pageEdit"));
    nextButton_->setObjectName(QStringLiteral("nextButton"));
    barList_->setObjectName(QStringLiteral("barList"));
    okButton_->setObjectName(QStringLiteral("okButton"));
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    BuildLayout();

    setUpTimer_.setSingleShot(true);
    setUpTimer_.setInterval(kSetUpDelayMs);
    connect(&setUpTimer_, &QTimer::timeout, this, &CCatalogDlg::OnTimer);
    // activated comes only from the user's choice, so the setCurrentIndex calls that fill the
    // lists start no page read.
    connect(categoryList_, &QComboBox::activated, this, &CCatalogDlg::OnCategoryChosen);
    connect(subCategoryList_, &QComboBox::activated, this,
            [this] { TurnToPage([](std::int32_t) { return 1; }); });
    connect(queryButton_, &QPushButton::clicked, this,
            [this] { TurnToPage([](std::int32_t) { return 1; }); });
    // A typed 0 or negative number also ends at page 1.
    connect(previousButton_, &QPushButton::clicked, this,
            [this] { TurnToPage([](std::int32_t page) { return page > 1 ? page - 1 : 1; }); });
    connect(nextButton_, &QPushButton::clicked, this, [this] {
        // The step is held between 1 and the page count of the last read: with 5 pages, 4 gives 5,
        // 5 stays 5 and a typed 9 comes back to 5. A count of 0 still gives 1, and the INT32_MAX
        // test keeps page + 1 from overflowing.
        TurnToPage([this](std::int32_t page) {
            return std::max(std::min(page < INT32_MAX ? page + 1 : page, pageCount_), 1);
        });
    });
    connect(barList_, &QListWidget::itemClicked, this, &CCatalogDlg::Choose);
    connect(barList_, &QListWidget::itemActivated, this, &CCatalogDlg::Choose);
    // The base accept is called directly, past the check for an empty name, because Choose has
    // just taken the item's text.
    connect(barList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Choose(item);
        CGrayDialogEx::accept();
    });
    connect(okButton_, &QPushButton::clicked, this, &CCatalogDlg::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &CCatalogDlg::reject);
}

// The reader uses this object to post its result, so it must end before the members go; destroying
// a std::thread that is still joinable would also end the program. An answer posted but not yet
// delivered is dropped with the object.
CCatalogDlg::~CCatalogDlg() {
    if (reader_.joinable()) {
        reader_.join();
    }
}

void CCatalogDlg::BuildLayout() {
    auto* categoryLabel = new QLabel(tr("贴吧分类"), this);
    categoryLabel->setBuddy(categoryList_);
    categoryList_->setFixedWidth(124);
    subCategoryList_->setFixedWidth(118);
    subCategoryList_->setAccessibleName(tr("子分类"));
    auto* firstRow = new QHBoxLayout();
    firstRow->setSpacing(6);
    firstRow->addSpacing(34);
    firstRow->addWidget(categoryLabel);
    firstRow->addWidget(categoryList_);
    firstRow->addWidget(subCategoryList_);
    firstRow->addWidget(queryButton_);
    firstRow->addStretch();

    auto* pageLabel = new QLabel(tr("当前第"), this);
    pageLabel->setBuddy(pageEdit_);
    pageEdit_->setAlignment(Qt::AlignCenter);
    pageEdit_->setFixedWidth(48);
    pageCountLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* secondRow = new QHBoxLayout();
    secondRow->setSpacing(6);
    secondRow->addWidget(pageCountLabel_, 1);
    secondRow->addWidget(previousButton_);
    secondRow->addWidget(pageLabel);
    secondRow->addWidget(pageEdit_);
    secondRow->addWidget(new QLabel(
        tr("页", "after the page number; English has nothing there, a zero-width space"), this));
    secondRow->addWidget(nextButton_);

    // small-icon arrangement: names side by side in rows, no icons
    barList_->setViewMode(QListView::ListMode);
    barList_->setFlow(QListView::LeftToRight);
    barList_->setWrapping(true);
    barList_->setResizeMode(QListView::Adjust);
    // With no names the grid gets its least width, 100 + 8 = 108 pixels.
    FitGridTo({});
    barList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    barList_->setAccessibleName(tr("贴吧"));
    barList_->setMinimumHeight(200);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    okButton_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 12, 15, 12);
    layout->setSpacing(9);
    layout->addLayout(firstRow);
    layout->addWidget(MakeHorizontalRule(this));
    layout->addLayout(secondRow);
    layout->addWidget(MakeHorizontalRule(this));
    layout->addWidget(barList_, 1);
    layout->addLayout(buttons);
    resize(490, 360);
    SetFixedSizeDialog();

    SetTabChain({categoryList_, subCategoryList_, queryButton_, previousButton_, pageEdit_,
                 nextButton_, barList_, okButton_, cancelButton_});
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored; they must not empty the lists the user is working in.
void CCatalogDlg::showEvent(QShowEvent* event) {
    CGrayDialogEx::showEvent(event);
    if (!event->spontaneous()) {
        SetUp();
    }
}

// Counting the opening up comes with clearing the controls: a page read begun in an earlier
// opening would otherwise fill the new lists when it answers. page_ is kept and shown again.
void CCatalogDlg::SetUp() {
    ++opening_;
    categoryList_->clear();
    subCategoryList_->clear();
    barList_->clear();
    pageEdit_->setText(QString::number(page_));
    pageCountLabel_->clear();
    timerWaiting_ = false;
    setUpTimer_.start();
}

// A read already running is not stopped here. Its answer is still delivered and stored after the
// dialog has closed, and the next opening can use it.
void CCatalogDlg::done(int result) {
    setUpTimer_.stop();
    timerWaiting_ = false;
    CGrayDialogEx::done(result);
}

// A read from an earlier opening may still be running when the timer fires. Starting another would
// block the window in StartRead's join, so only a flag is set, and the end of that read calls this
// again.
void CCatalogDlg::OnTimer() {
    if (reading_) {
        timerWaiting_ = true;
        return;
    }
    timerWaiting_ = false;
    if (!categories_.empty()) {
        ShowCategories();
        return;
    }
    // The load function and the opening number are copied into the work, so the reader thread
    // reads no members; this is used only by the returned function, on the window's thread.
    StartRead([load = source_.loadCategories, this, opening = opening_] {
        std::optional<std::vector<CatalogCategory>> categories = load();
        return std::function<void()>([this, opening, categories = std::move(categories)] {
            if (!categories) {
                TellSiteNotAnswered();
            }
            // The categories are kept whichever opening asked for them. A failed load leaves the
            // vector empty, so the next opening tries again.
            categories_ = categories.value_or(std::vector<CatalogCategory>());
            if (opening == opening_) {
                ShowCategories();
            }
        });
    });
}

// Fills both lists but reads no bar page; that waits for a choice, a page button or the query
// button.
void CCatalogDlg::ShowCategories() {
    categoryList_->clear();
    for (const CatalogCategory& category : categories_) {
        categoryList_->addItem(ToQString(category.name));
    }
    if (!categories_.empty()) {
        categoryList_->setCurrentIndex(0);
        FillSubCategories(0);
    }
}

void CCatalogDlg::FillSubCategories(int category) {
    subCategoryList_->clear();
    // An index of -1, meaning no choice, leaves the sub-category list empty.
    if (category < 0 || category >= static_cast<int>(categories_.size())) {
        return;
    }
    for (const CatalogSubCategory& subCategory : categories_[category].subCategories) {
        subCategoryList_->addItem(ToQString(subCategory.name));
    }
    if (subCategoryList_->count() > 0) {
        subCategoryList_->setCurrentIndex(0);
    }
}

void CCatalogDlg::OnCategoryChosen(int index) {
    // The sub-categories must be refilled first, since ReadBarPage takes the current index of that
    // list.
    FillSubCategories(index);
    TurnToPage([](std::int32_t) { return 1; });
}

// The number in the field replaces page_ before the step: with 12 typed and 20 pages, the next
// button goes to 13. Where the field yields no number, the step starts from the old page_. page_
// changes even when ReadBarPage then finds nothing to read.
void CCatalogDlg::TurnToPage(const std::function<std::int32_t(std::int32_t)>& next) {
    if (const std::optional<int> typed = ReadIntField(*pageEdit_)) {
        page_ = *typed;
    }
    page_ = next(page_);
    pageEdit_->setText(QString::number(page_));
    ReadBarPage();
}

void CCatalogDlg::ReadBarPage() {
    const int category = categoryList_->currentIndex();
    const int subCategory = subCategoryList_->currentIndex();
    // Before the categories have arrived both indexes are -1; the call then ends with the list
    // untouched.
    if (category < 0 || subCategory < 0 || category >= static_cast<int>(categories_.size()) ||
        subCategory >= static_cast<int>(categories_[category].subCategories.size())) {
        return;
    }
    barList_->clear();
    // Category, sub-category and page are copied, so the reader works on the values of this
    // request whatever happens to the members meanwhile.
    StartRead([fetch = source_.fetchBarListPage, chosen = categories_[category],
               sub = categories_[category].subCategories[subCategory], page = page_, this,
               opening = opening_] {
        BarListPage result = fetch(chosen, sub, page);
        return std::function<void()>([this, opening, result = std::move(result)] {
            // Stored before ShowBarPage, which prints the member and not the result's own field.
            pageCount_ = result.totalPages;
            if (!result.siteAnswered) {
                TellSiteNotAnswered();
            }
            if (opening == opening_) {
                ShowBarPage(result);
            }
        });
    });
}

void CCatalogDlg::ShowBarPage(const BarListPage& page) {
    barList_->clear();
    QStringList names;
    for (const std::u16string& name : page.barNames) {
        names << ToQString(name);
    }
    FitGridTo(names);
    barList_->addItems(names);
    pageCountLabel_->setText(tr("共【%1】页").arg(pageCount_));
    pageEdit_->setText(QString::number(page_));
}

void CCatalogDlg::TellSiteNotAnswered() {
    emit statusText(tr("无法连接站点"));
}

// Columns as wide as the column "贴吧", or as the page's widest name where that is wider and the
// list has room: a name is cut only when the list itself is too narrow for it.
void CCatalogDlg::FitGridTo(const QStringList& names) {
    constexpr int kItemPadding = 8;
    int width = kBarNameWidth + kItemPadding;
    const QFontMetrics metrics = barList_->fontMetrics();
    for (const QString& name : names) {
        // A name 150 pixels wide asks for 150 + 16 = 166. With a viewport of 460 the room is 444
        // and the column becomes 166; with a viewport of 140 the room is 124 and so is the column.
        // Below 108 the width never falls.
        width = std::max(width, metrics.horizontalAdvance(name) + 2 * kItemPadding);
    }
    const int room = barList_->viewport()->width() - 2 * kItemPadding;
    width = std::max(kBarNameWidth + kItemPadding, std::min(width, room));
    barList_->setGridSize(QSize(width, metrics.height() + 10));
}

void CCatalogDlg::Choose(const QListWidgetItem* item) {
    if (item != nullptr) {
        chosenName_ = item->text().toStdU16String();
    }
}

void CCatalogDlg::accept() {
    // chosenName_ survives page changes and closing, so the message appears only until a name has
    // been chosen.
    if (chosenName_.empty()) {
        MessageBoxW(tr("请选择贴吧"));
        return;
    }
    CGrayDialogEx::accept();
}

void CCatalogDlg::StartRead(std::function<std::function<void()>()> work) {
    // Assigning to a std::thread that is still joinable would end the program. The earlier thread
    // has normally posted its answer by now, so the wait is short.
    if (reader_.joinable()) {
        reader_.join();
    }
    SetBusy(true);
    reader_ = std::thread([this, work = std::move(work)] {
        std::function<void()> apply = work();
        QMetaObject::invokeMethod(
            this,
            [this, apply = std::move(apply)] {
                // reading_ must be false before OnTimer runs below, or OnTimer would only set its
                // flag again with no read left to wake it. apply comes before it too, so freshly
                // stored categories are shown and not loaded a second time.
                SetBusy(false);
                apply();
                if (timerWaiting_) {
                    OnTimer();
                }
            },
            Qt::QueuedConnection);
    });
}

void CCatalogDlg::SetBusy(bool busy) {
    reading_ = busy;
    if (busy) {
        // Taken before the loop below, because disabling the focused control moves the focus away.
        focusBeforeRead_ = focusWidget();
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             categoryList_, subCategoryList_, queryButton_, previousButton_, pageEdit_, nextButton_,
             barList_, okButton_}) {
        control->setEnabled(!busy);
    }
    // disabling took the focus away; the user goes on where they were
    if (!busy && focusBeforeRead_ != nullptr && isVisible()) {
        focusBeforeRead_->setFocus(Qt::OtherFocusReason);
    }
}
