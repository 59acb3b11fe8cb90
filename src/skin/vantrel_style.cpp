#include "skin/vantrel_style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QStyleFactory>

#include "skin/accessible_controls.h"
#include "skin/skin_color.h"

namespace {

// QColor::name gives the "#rrggbb" form that style sheets read, leaving out any alpha: red 255,
// green 128, blue 0 becomes "#ff8000".
QString Css(std::uint32_t bgr) {
    return ColorFromBgr(bgr).name();
}

// setColor without a group writes the Active, Inactive and Disabled groups alike. The overrides
// for a single group therefore stand at the end; placed earlier, the general calls would wipe them
// out.
QPalette VantrelPalette() {
    QPalette palette;
    const QColor text = ColorFromBgr(skin::kText);
    const QColor disabled = ColorFromBgr(skin::kDisabledText);
    palette.setColor(QPalette::Window, ColorFromBgr(skin::kWindow));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, ColorFromBgr(skin::kSurface));
    palette.setColor(QPalette::AlternateBase, ColorFromBgr(skin::kAccentLight));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, ColorFromBgr(skin::kSurface));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, ColorFromBgr(skin::kSelection));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::ToolTipBase, ColorFromBgr(skin::kAccentLight));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    // darker divides the brightness by the factor over 100: at 125 a brightness of 200 becomes
    // 160, which keeps the accent's hue but reads better as text.
    palette.setColor(QPalette::Link, ColorFromBgr(skin::kAccent).darker(125));
    palette.setColor(QPalette::Light, ColorFromBgr(skin::kSurface));
    palette.setColor(QPalette::Midlight, ColorFromBgr(skin::kGrid));
    palette.setColor(QPalette::Mid, ColorFromBgr(skin::kLine));
    // Darker than Mid, which has the plain line colour, so that the two edge shades stay distinct.
    palette.setColor(QPalette::Dark, ColorFromBgr(skin::kLine).darker(130));
    // Only the text roles are greyed; a disabled widget keeps the backgrounds set for all groups
    // above.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    // selection stays visible, in the same colour, when the list has no focus
    palette.setColor(QPalette::Inactive, QPalette::Highlight, ColorFromBgr(skin::kSelection));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    return palette;
}

// Qt tries the families in turn and takes the first one installed; the last name is a generic
// fallback for systems with none of the Chinese fonts.
QFont VantrelFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("Sans Serif")});
    // Points, not pixels, so the text follows the screen's resolution.
    font.setPointSize(9);
    return font;
}

}  // namespace

// The markers in the sheet are filled by position: %1 accent, %2 frame, %3 light, %4 line, %5
// text, %6 disabled, %7 selection, %8 the darkened accent. QString::arg hands its arguments to the
// markers present from the lowest number up, so dropping every %6 would give %7 the disabled
// colour. Add a new colour as the next number and as the last argument.
QString VantrelStyleSheet() {
    const QString accent = Css(skin::kAccent);
    const QString frame = Css(skin::kAccentFrame);
    const QString light = Css(skin::kAccentLight);
    const QString line = Css(skin::kLine);
    const QString text = Css(skin::kText);
    const QString disabled = Css(skin::kDisabledText);
    const QString selection = Css(skin::kSelection);
    // Among rules of equal weight the later one wins, so their order matters: a pressed button is
    // also hovered, and shows %7 because :pressed follows :hover. The link rules come after the
    // button states for the same reason and so keep their transparent background under the mouse.
    return QStringLiteral(R"(
QPushButton {
    background: #ffffff; color: %5; border: 1px solid %2; border-radius: 3px;
    padding: 3px 12px; min-width: 48px; min-height: 16px;
}
QPushButton:hover { background: %3; border-color: %1; }
QPushButton:pressed { background: %7; }
QPushButton:focus { border-color: %1; }
QPushButton:default { border: 1px solid %1; }
QPushButton:disabled { color: %6; background: #f7f7f7; border-color: %4; }
QPushButton[link="true"] {
    background: transparent; border: none; padding: 0 2px; min-width: 0; color: %8;
    text-decoration: underline;
}
QPushButton[link="true"]:hover { color: %1; }
QPushButton[link="true"]:focus { border: 1px dotted %1; }
QLineEdit, QComboBox, QSpinBox, QPlainTextEdit, QTextEdit {
    background: #ffffff; color: %5; border: 1px solid %4; border-radius: 2px;
    padding: 2px 4px; selection-background-color: %7; selection-color: %5;
}
QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QComboBox:on { border-color: %1; }
QLineEdit:disabled, QComboBox:disabled { color: %6; background: #f7f7f7; }
QComboBox::drop-down { border: none; width: 18px; }
QComboBox::down-arrow { image: url(:/skin/arrow_down.png); width: 9px; height: 5px; }
QComboBox QAbstractItemView {
    background: #ffffff; border: 1px solid %2; selection-background-color: %7;
    selection-color: %5; outline: none;
}
QGroupBox {
    border: 1px solid %4; border-radius: 3px; margin-top: 10px; padding: 8px 6px 6px 6px;
}
QGroupBox::title {
    subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0 3px;
    color: %1;
}
QAbstractItemView { border: 1px solid %4; background: #ffffff; outline: none; }
QAbstractItemView:focus { border-color: %2; }
QHeaderView::section {
    background: %3; color: %5; border: none; border-right: 1px solid %4;
    border-bottom: 1px solid %4; padding: 3px 6px;
}
QTabWidget::pane { border: 1px solid %4; background: #ffffff; top: -1px; }
QTabBar::tab {
    background: #e8eef2; color: %5; border: 1px solid %4; border-bottom: none;
    padding: 5px 18px; margin-right: 2px; border-top-left-radius: 3px; border-top-right-radius: 3px;
}
QTabBar::tab:selected { background: #ffffff; border-top: 2px solid %1; }
QTabBar::tab:hover:!selected { background: %3; }
QMenuBar { background: %3; border-bottom: 1px solid %2; }
QMenuBar::item { padding: 4px 10px; background: transparent; }
QMenuBar::item:selected { background: %7; }
QMenu { background: #ffffff; border: 1px solid %2; padding: 3px 0; }
QMenu::item { padding: 4px 24px 4px 20px; }
QMenu::item:selected { background: %7; color: %5; }
QMenu::separator { height: 1px; background: %4; margin: 3px 6px; }
QToolTip { background: %3; color: %5; border: 1px solid %2; padding: 2px 4px; }
QLabel#qt_msgbox_label { padding: 4px 0; }
CDrawButton { border: none; background: transparent; }
)")
        .arg(accent, frame, light, line, text, disabled, selection,
             ColorFromBgr(skin::kAccent).darker(140).name());
}

void ApplyVantrelStyle(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(VantrelPalette());
    app.setFont(VantrelFont());
    app.setStyleSheet(VantrelStyleSheet());
    InstallAccessibleControls();
}
