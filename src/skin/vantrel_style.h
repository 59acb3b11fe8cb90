#pragma once

class QApplication;
class QString;

// One light, flat look for every window of the program: Fusion, the skin's palette and font, and
// one style sheet; the controls' accessible interfaces too (InstallAccessibleControls). Call once
// after the QApplication exists, before any window is shown.
void ApplyVantrelStyle(QApplication& app);

QString VantrelStyleSheet();
