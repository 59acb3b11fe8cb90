#pragma once

class QFrame;
class QWidget;

// A one-pixel line across a dialog, in the skin's line colour.
QFrame* MakeHorizontalRule(QWidget* parent);
