/*
 * Lets the user edit a set of naming rules and hands them back only once they pass a length check.
 * ShowValues copies the stored values into the controls, ReadControls goes the other way, and
 * accept stores what was typed before it closes the dialog. Cancelling therefore leaves the stored
 * values as they were. The help window is reached through a replaceable function.
 */
#include "views/advance_set_dlg.h"

#include <utility>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "skin/norm_button.h"
#include "views/advance_set_desc_dlg.h"

namespace {

// Blocks until the help is closed, so the dialog can live on the stack; its result does not
// matter.
void RunHelpDialog(QWidget* parent) {
    CAdvanceSetDescDlg help(parent);
    help.exec();
}

QLineEdit* MakeEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

}  // namespace

// The order matters: BuildLayout places the edits made in the initializer list and fills
// modeGroup_, and ShowValues then needs those radio buttons to check the one for the default mode
// 0.
CAdvanceSetDlg::CAdvanceSetDlg(QWidget* parent)
    : CGrayDialogEx(parent),
      prefixEdit_(MakeEdit(QStringLiteral("prefixEdit"), this)),
      suffixEdit_(MakeEdit(QStringLiteral("suffixEdit"), this)),
      modeGroup_(new QButtonGroup(this)),
      replaceFromEdit_(MakeEdit(QStringLiteral("replaceFromEdit"), this)),
      replaceToEdit_(MakeEdit(QStringLiteral("replaceToEdit"), this)),
      runHelp_(RunHelpDialog) {
    setWindowTitle(tr("高级设置"));
    BuildLayout();
    ShowValues();
}

void CAdvanceSetDlg::BuildLayout() {
    auto* group = new QGroupBox(tr("文件名"), this);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);

    auto* prefixLabel = new QLabel(tr("前缀"), group);
    prefixLabel->setBuddy(prefixEdit_);
    grid->addWidget(prefixLabel, 0, 0);
    // The edits were created as children of the dialog; adding them to this grid makes the group
    // box their parent.
    grid->addWidget(prefixEdit_, 0, 1, 1, 3);

    auto* modes = new QHBoxLayout();
    modes->setSpacing(16);
    const QStringList modeTexts = {tr("描述"), tr("序号"), tr("随机字符串")};
    for (int mode = 0; mode < modeTexts.size(); ++mode) {
        auto* radio = new QRadioButton(modeTexts[mode], group);
        radio->setObjectName(QStringLiteral("modeRadio%1").arg(mode));
        // The button's id is its index in modeTexts and also the nameMode value, so reordering the
        // texts would change what stored values mean.
        modeGroup_->addButton(radio, mode);
        modes->addWidget(radio);
    }
    modes->addStretch();
    grid->addLayout(modes, 1, 1, 1, 3);

    auto* suffixLabel = new QLabel(tr("后缀"), group);
    suffixLabel->setBuddy(suffixEdit_);
    grid->addWidget(suffixLabel, 2, 0);
    grid->addWidget(suffixEdit_, 2, 1, 1, 3);

    auto* replaceLabel = new QLabel(tr("替换为"), group);
    replaceLabel->setBuddy(replaceToEdit_);
    replaceFromEdit_->setAccessibleName(tr("被替换的字符串"));
    grid->addWidget(replaceFromEdit_, 3, 1);
    grid->addWidget(replaceLabel, 3, 2);
    grid->addWidget(replaceToEdit_, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* helpLink = new QPushButton(tr("前后缀说明"), this);
    helpLink->setObjectName(QStringLiteral("helpLink"));
    helpLink->setProperty("link", true);
    helpLink->setCursor(Qt::PointingHandCursor);
    // runHelp_ is looked up at the click, so a runner set after construction is used too. It must
    // not be empty, as calling an empty std::function throws.
    connect(helpLink, &QPushButton::clicked, this, [this] { runHelp_(this); });

    const OkCancelRow buttons = MakeOkCancelRow();
    buttons.layout->insertWidget(0, helpLink);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 12);
    layout->setSpacing(12);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    setMinimumWidth(400);
    SetFixedSizeDialog();

    // Has to follow the loop above, since button(0) is null until the group is filled.
    SetTabChain({prefixEdit_, modeGroup_->button(0), suffixEdit_, replaceFromEdit_, replaceToEdit_,
                 helpLink, buttons.ok, buttons.cancel});
}

// Lengths are not checked here, only in accept.
void CAdvanceSetDlg::SetValues(const Values& values) {
    values_ = values;
    ShowValues();
}

void CAdvanceSetDlg::SetHelpRunner(std::function<void(QWidget* parent)> runHelp) {
    runHelp_ = std::move(runHelp);
}

void CAdvanceSetDlg::ShowValues() {
    prefixEdit_->setText(values_.namePrefix);
    suffixEdit_->setText(values_.nameSuffix);
    // The group answers null for an id it does not hold; the radio button checked before then
    // stays checked.
    if (QAbstractButton* mode = modeGroup_->button(values_.nameMode)) {
        mode->setChecked(true);
    }
    replaceFromEdit_->setText(values_.replaceFrom);
    replaceToEdit_->setText(values_.replaceTo);
}

CAdvanceSetDlg::Values CAdvanceSetDlg::ReadControls() const {
    const int mode = modeGroup_->checkedId();
    // checkedId is -1 when nothing is checked, and the stored mode is then kept. The values are
    // listed in the field order of Values; swapping two strings would still compile.
    return {prefixEdit_->text(), suffixEdit_->text(), mode < 0 ? values_.nameMode : mode,
            replaceFromEdit_->text(), replaceToEdit_->text()};
}

void CAdvanceSetDlg::accept() {
    const Values typed = ReadControls();
    QString problem;
    // A text of exactly 30 passes and one of 31 is refused. QString counts UTF-16 units, so a
    // character outside the basic plane, such as most emoji, counts as two.
    if (typed.namePrefix.size() > kMaximumLength) {
        problem = tr("文件名前缀太长");
    } else if (typed.nameSuffix.size() > kMaximumLength) {
        problem = tr("文件名后缀太长");
    } else if (typed.replaceFrom.size() > kMaximumLength ||
               typed.replaceTo.size() > kMaximumLength) {
        problem = tr("替换字符串太长");
    }
    if (!problem.isEmpty()) {
        MessageBoxW(problem, QStringLiteral("Vantrel"), QMessageBox::Critical);
        // Returning before the base accept keeps the dialog open with the typed text in place and
        // values_ unchanged.
        return;
    }
    // Stored before the base class closes the dialog, so whoever reacts to the acceptance already
    // reads the new values.
    values_ = typed;
    CGrayDialogEx::accept();
}
