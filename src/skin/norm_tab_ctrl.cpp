/*
 * Adapts a tab widget to the skin; its background colour needs auto-fill, since a child widget
 * otherwise leaves its Window colour unpainted.
 */
#include "skin/norm_tab_ctrl.h"

#include <QPalette>
#include <QTabBar>

#include "skin/skin_color.h"

CNormTabCtrl::CNormTabCtrl(QWidget* parent) : QTabWidget(parent) {
    tabBar()->setDrawBase(false);
}

int CNormTabCtrl::InsertItem(int index, QWidget* page, const QString& text) {
    return insertTab(index, page, text);
}

void CNormTabCtrl::SetBackgroundColor(std::uint32_t bgr) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ColorFromBgr(bgr));
    setPalette(colours);
    setAutoFillBackground(true);
}
