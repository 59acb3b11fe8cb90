#pragma once

#include <functional>

#include <QDir>
#include <QString>

class CVantrelDlg;
class QPixmap;
class QRect;
class QWidget;

// Walks the window through what the guide shows, on the sample forum, and saves each view as a
// PNG in the folder given: the albums of a bar with their covers, the queue during and after a
// one-key run, its menu, and the settings dialogs.
class ScreenshotTour {
public:
    ScreenshotTour(CVantrelDlg& window, const QDir& folder);

    // False, with a message on standard error, at the first step that does not come to pass.
    bool Run();

private:
    bool SearchBar();
    bool StartOneKey(int pictures);
    bool WatchQueue(int pictures);
    bool ShowQueueMenu();
    bool ShowSettings(const QString& item, const QString& name);

    bool Wait(const std::function<bool()>& condition, const char* what, int seconds = 60);
    bool Save(QWidget& widget, const QString& name);
    // What the screen shows there: a menu is a window of its own beside the main one.
    bool SaveScreenArea(const QRect& area, const QString& name);
    bool Write(const QPixmap& picture, const QString& name);

    CVantrelDlg& window_;
    QDir folder_;
};
