/*
 * Builds a plain frame whose line takes the palette's WindowText colour, which is why that entry
 * is replaced; the parent owns the result.
 */
#include "skin/horizontal_rule.h"

#include <QFrame>
#include <QPalette>

#include "skin/skin_color.h"

QFrame* MakeHorizontalRule(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setLineWidth(1);
    rule->setFixedHeight(1);
    QPalette colours = rule->palette();
    colours.setColor(QPalette::WindowText, ColorFromBgr(skin::kLine));
    rule->setPalette(colours);
    return rule;
}
