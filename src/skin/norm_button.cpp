/*
 * Passes the text and parent to QPushButton and adds nothing.
 */
#include "skin/norm_button.h"

CNormButton::CNormButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}
