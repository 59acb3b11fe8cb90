#pragma once

// How the program's controls present themselves to screen readers where the toolkit's own
// interfaces fall short: a drop-down list is named by its label and its value is its text, a tab
// is focused only while the tab bar has the focus, and a dialog class that serves as a main
// window is a frame. Call once after the QApplication exists.
void InstallAccessibleControls();
