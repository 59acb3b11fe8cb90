#pragma once

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

// Saves what a user would see as $VANTREL_SCREENSHOT_DIR/<name>.png, for people to look at; a
// popup over the widget (a tool tip), when given, is drawn where it shows.
inline void SaveScreenshot(QWidget& widget, const QString& name, QWidget* popup = nullptr) {
    const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    QPixmap shot = widget.grab();
    if (popup != nullptr) {
        QPainter painter(&shot);
        painter.drawPixmap(widget.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    }
    shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
