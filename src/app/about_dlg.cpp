/*
 * Builds the whole about box in its constructor: the widgets come first, then two inner rows, then
 * the column that stacks banner, icon row, rule and button row. The dialog owns every widget as
 * its parent, and the layouts join that tree when they are added, so nothing is deleted here. The
 * button's click ends the dialog through accept.
 */
#include "app/about_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "skin/horizontal_rule.h"
#include "skin/norm_button.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CGrayDialogEx(parent) {
    setWindowTitle(QStringLiteral("Vantrel"));
    setAccessibleName(tr("关于Vantrel"));

    auto* banner = new QLabel(this);
    banner->setPixmap(QPixmap(QStringLiteral(":/images/about_banner.png")));
    banner->setAccessibleName(QStringLiteral("Vantrel"));

    auto* icon = new QLabel(this);
    // The ratio is kept, so an image that is not square fills only one side: 96 by 48 becomes 48
    // by 24.
    icon->setPixmap(QPixmap(QStringLiteral(":/app/vantrel.png"))
                        .scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setAccessibleName(QStringLiteral("Vantrel"));
    auto* version = new QLabel(tr("Vantrel，V2.0 版"), this);
    version->setObjectName(QStringLiteral("version"));

    auto* ok = new CNormButton(tr("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* about = new QHBoxLayout;
    about->setContentsMargins(18, 6, 18, 0);
    about->setSpacing(14);
    about->addWidget(icon);
    about->addWidget(version, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(18, 0, 18, 14);
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    // The column has no margins, so the banner reaches the dialog's edges; the rows below bring
    // their own 18 pixels.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(banner);
    layout->addLayout(about);
    auto* rule = new QHBoxLayout;
    rule->setContentsMargins(18, 0, 18, 0);
    rule->addWidget(MakeHorizontalRule(this));
    layout->addLayout(rule);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
