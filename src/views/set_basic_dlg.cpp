/*
 * Shows a Values record in a form and takes the entries back once OK has passed its checks. The
 * shared state is values_: SetValues, Browse and accept() write it, ShowValues copies it into the
 * widgets and GetValues hands it to the caller. Each opening refills the folder list and redraws
 * the widgets from values_, so text typed but not accepted is gone the next time the dialog opens.
 * The caller sets the values before showing the dialog and reads them after OK.
 */
#include "views/set_basic_dlg.h"

#include <optional>
#include <utility>

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "settings/ensure_folder.h"
#include "settings/settings.h"
#include "settings/settings_block.h"
#include "settings/settings_folders.h"
#include "skin/norm_button.h"

namespace {

// The default FolderBrowser. On cancel getExistingDirectory answers a null text, which Browse()
// takes as no choice.
QString BrowseWithPlatformDialog(QWidget* parent, const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

QLineEdit* MakeNumberEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Eleven characters hold any 32-bit int, sign included: -2147483648 has exactly eleven. The
    // range is checked later, in accept().
    edit->setMaxLength(11);
    edit->setFixedWidth(64);
    return edit;
}

}  // namespace

// BuildLayout() has to run before ShowValues(): the mode group has no buttons until the layout
// makes the radios, so button() would find nothing to check.
CSetBasicDlg::CSetBasicDlg(Settings& settings, QWidget* parent)
    : CGrayDialogEx(parent),
      settings_(settings),
      modeGroup_(new QButtonGroup(this)),
      threadEdit_(MakeNumberEdit(QStringLiteral("threadEdit"), this)),
      timeoutEdit_(MakeNumberEdit(QStringLiteral("timeoutEdit"), this)),
      folderList_(new QComboBox(this)),
      browser_(BrowseWithPlatformDialog) {
    setWindowTitle(tr("基本设置"));
    folderList_->setObjectName(QStringLiteral("folderList"));
    folderList_->setEditable(true);
    // With another policy, Enter in the text field could add the typed path to the list as a new
    // entry.
    folderList_->setInsertPolicy(QComboBox::NoInsert);
    connect(folderList_, &QComboBox::editTextChanged, folderList_, &QWidget::setToolTip);
    BuildLayout();
    ShowValues();
}

void CSetBasicDlg::BuildLayout() {
    auto* display = new QGroupBox(tr("显示方式"), this);
    auto* modes = new QHBoxLayout(display);
    modes->setSpacing(24);
    const QStringList modeTexts = {tr("缩略图方式"), tr("列表方式")};
    for (int mode = 0; mode < modeTexts.size(); ++mode) {
        auto* radio = new QRadioButton(modeTexts[mode], display);
        radio->setObjectName(QStringLiteral("modeRadio%1").arg(mode));
        // The button id is the display mode itself, so ShowValues() finds the radio with
        // button(mode) and accept() reads the mode back with checkedId().
        modeGroup_->addButton(radio, mode);
        modes->addWidget(radio);
    }
    modes->addStretch();

    auto* download = new QGroupBox(tr("下载参数设置"), this);
    auto* grid = new QGridLayout(download);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    auto* threadLabel = new QLabel(tr("线程数(1-15)"), download);
    threadLabel->setBuddy(threadEdit_);
    auto* timeoutLabel = new QLabel(tr("超时(s,>=10)"), download);
    timeoutLabel->setBuddy(timeoutEdit_);
    auto* numbers = new QHBoxLayout();
    numbers->setSpacing(8);
    numbers->addWidget(threadEdit_);
    numbers->addSpacing(24);
    numbers->addWidget(timeoutLabel);
    numbers->addWidget(timeoutEdit_);
    numbers->addStretch();
    grid->addWidget(threadLabel, 0, 0);
    // Spans columns 1 and 2, so the numbers lie above both the folder list and the browse button.
    // The two edits, made as children of the dialog, become children of the group box here.
    grid->addLayout(numbers, 0, 1, 1, 2);
    auto* folderLabel = new QLabel(tr("下载路径"), download);
    folderLabel->setBuddy(folderList_);
    // the text field inside holds the focus, so a screen reader announces it by this name
    folderList_->lineEdit()->setAccessibleName(folderLabel->text());
    auto* browseButton = new CNormButton(tr("浏览"), download);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    grid->addWidget(folderLabel, 1, 0);
    grid->addWidget(folderList_, 1, 1);
    grid->addWidget(browseButton, 1, 2);
    grid->setColumnStretch(1, 1);

    const OkCancelRow buttons = MakeOkCancelRow();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 12);
    layout->setSpacing(12);
    layout->addWidget(display);
    layout->addWidget(download);
    layout->addLayout(buttons.layout);
    setMinimumWidth(460);
    SetFixedSizeDialog();

    SetTabChain({modeGroup_->button(0), modeGroup_->button(1), threadEdit_, timeoutEdit_,
                 folderList_, browseButton, buttons.ok, buttons.cancel});

    connect(browseButton, &QPushButton::clicked, this, &CSetBasicDlg::Browse);
}

void CSetBasicDlg::showEvent(QShowEvent* event) {
    CGrayDialogEx::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Running SetUp() then would overwrite what the user has typed so far.
    if (!event->spontaneous()) {
        SetUp();
    }
}

// The opening: the held values, then the remembered folders, most recent first, none selected.
void CSetBasicDlg::SetUp() {
    folderList_->clear();
    for (const std::u16string& folder : settings_.folderHistory()) {
        // Empty history entries are left out, so the list has no blank lines.
        if (!folder.empty()) {
            folderList_->addItem(QString::fromStdU16String(folder));
        }
    }
    ShowValues();
}

// Replaces the whole record, reserved included; accept() leaves that field as it was given here.
void CSetBasicDlg::SetValues(const Values& values) {
    values_ = values;
    ShowValues();
}

// The browser must hold a callable: Browse() calls it unchecked, and an empty std::function
// throws.
void CSetBasicDlg::SetFolderBrowser(FolderBrowser browser) {
    browser_ = std::move(browser);
}

void CSetBasicDlg::ShowValues() {
    // button() answers null for a mode without a radio, say 7; the radio checked before then stays
    // checked.
    if (QAbstractButton* mode = modeGroup_->button(values_.displayMode)) {
        mode->setChecked(true);
    }
    threadEdit_->setText(QString::number(values_.threadCount));
    timeoutEdit_->setText(QString::number(values_.timeoutSeconds));
    // Qt makes the first item added to an empty box current, and -1 undoes that. It also clears
    // the text field, so ShowFolder() has to come after it.
    folderList_->setCurrentIndex(-1);
    ShowFolder(values_.folder);
}

// A long path shows its start, where it differs from others, and whole as the tool tip.
void CSetBasicDlg::ShowFolder(const QString& folder) {
    folderList_->setEditText(folder);
    folderList_->lineEdit()->setCursorPosition(0);
}

// The browser starts at the stored folder, not at what is typed; the other entries stay as typed.
void CSetBasicDlg::Browse() {
    const QString start = QString::fromStdU16String(DownloadFolder(settings_));
    const QString chosen = browser_(this, tr("选择路径"), start);
    // A cancelled choice leaves both values_ and the text field as they were.
    if (chosen.isEmpty()) {
        return;
    }
    values_.folder = chosen;
    ShowFolder(chosen);
}

// Every picture of a run would fail in a folder that cannot take files: the user hears of it here.
bool CSetBasicDlg::FolderTakesDownloads(const QString& folder) {
    QString problem;
    switch (CheckFolderForFiles(folder.toStdU16String())) {
        case FolderFitness::Usable:
            return true;
        case FolderFitness::NotAFolder:
            problem = tr("下载路径不是文件夹：\n%1");
            break;
        case FolderFitness::CannotBeMade:
            problem = tr("无法创建下载路径：\n%1");
            break;
        case FolderFitness::NotWritable:
            problem = tr("下载路径不能写入文件：\n%1");
            break;
    }
    MessageBoxW(problem.arg(folder), QStringLiteral("Vantrel"), QMessageBox::Critical);
    // With the focus set and the whole path selected, the next key typed replaces the refused
    // path.
    folderList_->setFocus(Qt::OtherFocusReason);
    folderList_->lineEdit()->selectAll();
    return false;
}

// Checks in the order threads, time-out, folder and stops at the first refusal, so one press of OK
// brings up one message. The folder is not examined while the time-out is refused.
void CSetBasicDlg::accept() {
    const std::optional<int> threads = ReadIntField(*threadEdit_, kMinThreadCount, kMaxThreadCount);
    if (!threads) {
        return;
    }
    const int checkedMode = modeGroup_->checkedId();
    const QString folder = folderList_->currentText();
    const std::optional<int> timeout =
        ReadIntField(*timeoutEdit_, kMinTimeoutSeconds, kMaxTimeoutSeconds);
    if (!timeout || !FolderTakesDownloads(folder)) {
        return;
    }
    // Nothing is stored until every check has passed, so a refused OK leaves the record unchanged.
    values_.threadCount = *threads;
    // checkedId() is -1 when no radio is checked; the held mode is then kept.
    values_.displayMode = checkedMode < 0 ? values_.displayMode : checkedMode;
    values_.folder = folder;
    values_.timeoutSeconds = *timeout;
    // Comes last because the base class ends the dialog, after which the caller may read
    // GetValues().
    CGrayDialogEx::accept();
}
