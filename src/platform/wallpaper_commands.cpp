/*
 * Works out which command lines set a wallpaper, without running them. DetectDesktop picks the
 * desktop kind, and WallpaperCalls turns it into ready calls for Gnome and Plasma. Xfce takes two
 * steps: the caller runs XfceListCall and passes its output to XfceWallpaperCalls.
 */
#include "platform/wallpaper_commands.h"

#include <QUrl>

// The first known name wins: "ubuntu:GNOME" is split into "UBUNTU", which matches nothing, and
// "GNOME", which gives Gnome. An empty value gives Unknown.
DesktopKind DetectDesktop(const QString& currentDesktop) {
    const QStringList names = currentDesktop.toUpper().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        if (name == QLatin1String("GNOME") || name == QLatin1String("UNITY") ||
            name == QLatin1String("BUDGIE")) {
            return DesktopKind::Gnome;
        }
        if (name == QLatin1String("KDE")) {
            return DesktopKind::Plasma;
        }
        if (name == QLatin1String("XFCE")) {
            return DesktopKind::Xfce;
        }
    }
    return DesktopKind::Unknown;
}

QList<ProgramCall> WallpaperCalls(DesktopKind desktop, const QString& filePath) {
    const QString gsettings = QStringLiteral("gsettings");
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    const QString uri = QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded);
    switch (desktop) {
        case DesktopKind::Gnome:
            // the dark style reads its own key; set both so the picture shows in either style
            return {
                {gsettings, {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), uri}},
                {gsettings,
                 {QStringLiteral("set"), schema, QStringLiteral("picture-uri-dark"), uri}}};
        case DesktopKind::Plasma:
            return {{QStringLiteral("plasma-apply-wallpaperimage"), {filePath}}};
        // Both give an empty list, so a caller looping over the result starts nothing.
        case DesktopKind::Xfce:
        case DesktopKind::Unknown:
            break;
    }
    return {};
}

ProgramCall XfceListCall() {
    return {QStringLiteral("xfconf-query"),
            {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")}};
}

QList<ProgramCall> XfceWallpaperCalls(const QString& propertyList, const QString& filePath) {
    QList<ProgramCall> calls;
    const QStringList lines = propertyList.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QString property = line.trimmed();
        // A line such as "/backdrop/screen0/monitor0/workspace0/last-image" yields one call, and a
        // sibling ending in "/image-style" is skipped. The trim above matters because trailing
        // white space would defeat this test.
        if (property.endsWith(QLatin1String("/last-image"))) {
            calls.append({QStringLiteral("xfconf-query"),
                          {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"),
                           QStringLiteral("-p"), property, QStringLiteral("-s"), filePath}});
        }
    }
    return calls;
}
