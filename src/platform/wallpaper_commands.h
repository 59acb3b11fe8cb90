#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The desktops whose own wallpaper setting we know how to change.
enum class DesktopKind { Unknown, Gnome, Plasma, Xfce };

struct ProgramCall {
    QString program;
    QStringList arguments;
    bool operator==(const ProgramCall&) const = default;
};

// Reads a value like XDG_CURRENT_DESKTOP ("ubuntu:GNOME", "KDE", "XFCE").
DesktopKind DetectDesktop(const QString& currentDesktop);

// The programs that make filePath the wallpaper at once. Xfce keeps one setting per monitor and
// workspace, so its calls need the property list that XfceListCall prints.
QList<ProgramCall> WallpaperCalls(DesktopKind desktop, const QString& filePath);
ProgramCall XfceListCall();
QList<ProgramCall> XfceWallpaperCalls(const QString& propertyList, const QString& filePath);
