/*
 * Recolours a label by copying its palette, replacing the WindowText entry and setting the copy
 * back.
 */
#include "skin/norm_static.h"

#include <QPalette>

#include "skin/skin_color.h"

CNormStatic::CNormStatic(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void CNormStatic::SetTextColor(std::uint32_t bgr) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, ColorFromBgr(bgr));
    setPalette(colours);
}
