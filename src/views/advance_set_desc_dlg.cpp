/*
 * Builds a help window of fixed size: a picture with the lines from HelpLines laid over it, and
 * below it one button that closes the window. All the work is done in the constructor, and nothing
 * is kept afterwards, since Qt's parent links own every widget.
 */
#include "views/advance_set_desc_dlg.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <QVBoxLayout>

#include "skin/norm_button.h"

namespace {

// A free function has no tr of its own, so each text names the class as its context, the same one
// tr uses in the constructor. Each entry becomes one label, so a sentence split over two entries
// breaks there.
QStringList HelpLines() {
    return {
        QCoreApplication::translate("CAdvanceSetDescDlg",
                                    "设置前后缀，可以在图片本来的文件名前后加上指定的字符"),
        QCoreApplication::translate("CAdvanceSetDescDlg",
                                    "如：图片本来的文件名为：风景.jpg，前缀为空，后缀为_vt"),
        QCoreApplication::translate("CAdvanceSetDescDlg", "则最后图片名将变为：风景_vt.jpg"),
        QCoreApplication::translate("CAdvanceSetDescDlg", "如果前缀为pic_，后缀为_vt"),
        QCoreApplication::translate("CAdvanceSetDescDlg", "则最后的图片名将变为：pic_风景_vt.jpg"),
        QCoreApplication::translate("CAdvanceSetDescDlg", "相册名那里的前后缀一样"),
        QCoreApplication::translate(
            "CAdvanceSetDescDlg",
            "同时，支持转义字符，当前后缀中含义有转义字符时，程序会将转义字符"),
        QCoreApplication::translate("CAdvanceSetDescDlg", "转换为转义字符所表示的字符串"),
        QCoreApplication::translate(
            "CAdvanceSetDescDlg",
            "转义字符如下(问号为英文中的问号，相册名的转义字符只支持?1,?3,?9):"),
        QCoreApplication::translate("CAdvanceSetDescDlg", "?1:相册名称"),
        QCoreApplication::translate("CAdvanceSetDescDlg", "?2:图片在相册中的序号"),
    };
}

}  // namespace

CAdvanceSetDescDlg::CAdvanceSetDescDlg(QWidget* parent) : CGrayDialogEx(parent) {
    setWindowTitle(tr("前后缀说明"));

    // the picture is the background of the upper part; the lines lie over it
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("helpPicture"));
    picture->setPixmap(QPixmap(QStringLiteral(":/images/help_background.png")));
    // Keeps the area the same whatever the pixmap or the texts would ask for. Inside the margins
    // below, the lines share 476 by 217 pixels.
    picture->setFixedSize(500, 233);
    auto* lines = new QVBoxLayout(picture);
    lines->setContentsMargins(12, 8, 12, 8);
    lines->setSpacing(0);
    for (const QString& text : HelpLines()) {
        auto* line = new QLabel(text, picture);
        line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Without this QLabel guesses the format, and a text or translation that looks like markup
        // would be rendered instead of shown as written.
        line->setTextFormat(Qt::PlainText);
        lines->addWidget(line);
    }

    auto* okButton = new CNormButton(tr("确定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(okButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(12);
    layout->addWidget(picture);
    // The outer layout has no side margins, so that the picture can fill its width; the button row
    // therefore brings its own right margin.
    auto* buttonMargin = new QHBoxLayout();
    buttonMargin->setContentsMargins(0, 0, 12, 0);
    buttonMargin->addLayout(buttons);
    layout->addLayout(buttonMargin);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(okButton, &QPushButton::clicked, this, &CAdvanceSetDescDlg::accept);
}
