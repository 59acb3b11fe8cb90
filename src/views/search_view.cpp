/*
 * Lays out the search page, fills its bar name box from the saved history and opens its two
 * helpers, the one-key popup and the catalogue dialog. The constructor places the controls, chains
 * them for Tab, loads the history and then connects the catalogue. A name chosen there is stored
 * through BarName() before WriteControls is called.
 */
#include "views/search_view.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

#include "settings/settings.h"
#include "site/bar_name.h"
#include "skin/norm_button.h"
#include "skin/norm_static.h"
#include "views/image_tree_ctrl.h"
#include "views/one_key_param_dlg.h"

namespace {

constexpr int kMargin = 10;
constexpr int kBarNameWidth = 200;
constexpr int kPageFieldWidth = 64;
constexpr int kSmallestWidth = 850;
constexpr int kSmallestHeight = 200;

}  // namespace

CSearchView::CSearchView(QWidget* parent, CatalogSource catalogSource)
    : CDownloadView(parent),
      catalogDialog_(std::make_unique<CCatalogDlg>(std::move(catalogSource))) {
    BuildLayout();
    SetTabOrder();
    FillBarHistory();
    connect(catalogueButton_, &QPushButton::clicked, this, &CSearchView::ChooseFromCatalogue);
    connect(catalogDialog_.get(), &CCatalogDlg::statusText, this, &CSearchView::SetStatus);
}

// The work is stopped while the object is still whole: catalogDialog_ and the other members of
// this class are destroyed right after this body, before the base destructor runs.
CSearchView::~CSearchView() {
    StopBackgroundWork();
}

void CSearchView::BuildLayout() {
    setMinimumSize(kSmallestWidth, kSmallestHeight);
    // the same width whatever names the history holds, at every screen density; a long one shows
    // in part
    barNameBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    barNameBox_->setFixedWidth(kBarNameWidth);
    pageEdit_->setFixedWidth(kPageFieldWidth);
    pageEdit_->setAlignment(Qt::AlignCenter);

    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // This stretch and the one at the end share the spare width, which keeps the controls centred.
    barRow->addStretch();
    for (QWidget* control : std::initializer_list<QWidget*>{
             barNameLabel_, barNameBox_, catalogueButton_, searchButton_, oneKeyButton_}) {
        barRow->addWidget(control);
    }
    barRow->addStretch();

    auto* pageRow = new QHBoxLayout;
    pageRow->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // The totals text takes all spare width and so pushes the paging controls to the right.
    pageRow->addWidget(totalsText_, 1);
    for (QWidget* control :
         std::initializer_list<QWidget*>{previousButton_, pageLabel_, pageEdit_, pageSuffix_,
                                         nextButton_, selectAllBox_, downloadButton_}) {
        pageRow->addWidget(control);
    }

    auto* listBox = new QVBoxLayout;
    listBox->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    listBox->addWidget(list_);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addLayout(barRow);
    page->addWidget(topRule_);
    page->addLayout(pageRow);
    page->addWidget(listRule_);
    page->addLayout(listBox, 1);
}

void CSearchView::SetTabOrder() {
    SetTabChain({barNameBox_, catalogueButton_, searchButton_, oneKeyButton_, previousButton_,
                 pageEdit_, nextButton_, selectAllBox_, downloadButton_, list_});
}

void CSearchView::FillBarHistory() {
    for (const std::u16string& name : GetSettings().barHistory()) {
        if (!name.empty()) {
            barNameBox_->addItem(QString::fromStdU16String(name));
        }
    }
    // Adding the first item to an empty combo box selects it; -1 undoes that, so the newest or
    // oldest name is not taken as a choice.
    barNameBox_->setCurrentIndex(-1);
    WriteControls();
}

void CSearchView::ShowOneKeyPopup() {
    COneKeyParamDlg& popup = OneKeyPopup();
    // a window never shown reports the toolkit's default size until its layout has settled it
    popup.adjustSize();
    // The button's lower right corner on the screen. The popup's right edge is aligned with it: a
    // corner at x 900 and a popup 240 wide give a left edge at 660, which is why the size must be
    // settled first.
    const QPoint corner =
        oneKeyButton_->mapToGlobal(QPoint(oneKeyButton_->width(), oneKeyButton_->height()));
    popup.move(corner.x() - popup.width(), corner.y());
    popup.show();
}

void CSearchView::ChooseFromCatalogue() {
    // The busy test comes first, so the dialog does not open during a run. exec blocks until it
    // closes, and anything but acceptance leaves the bar name as it was.
    if (IsBusy() || catalogDialog_->exec() != QDialog::Accepted) {
        return;
    }
    BarName() = QString::fromStdU16String(WithoutBarSuffix(catalogDialog_->ChosenBarName()));
    WriteControls();
}
