#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves what a user would see as $VANTREL_SCREENSHOT_DIR/<name>.png, for people to look at.
inline void SaveScreenshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
