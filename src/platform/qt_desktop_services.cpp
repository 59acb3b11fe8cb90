/*
 * Carries out desktop requests by handing each one to the thread that owns this object. The public
 * methods convert the text and pass a lambda to invokeMethod, which runs it at once on the owning
 * thread and queues it from another one. The private methods do the work there, because the
 * process and watcher objects they create are children of this object and must live on its thread.
 */
#include "platform/qt_desktop_services.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

#include "platform/to_qstring.h"
#include "platform/wallpaper_commands.h"

namespace {

// The started program outlives this one, and the result is dropped, so a missing program goes
// unnoticed.
void StartDetached(const ProgramCall& call) {
    QProcess::startDetached(call.program, call.arguments);
}

}  // namespace

QtDesktopServices::QtDesktopServices(QObject* parent) : QObject(parent) {}

void QtDesktopServices::OpenWithProgram(const std::u16string& path) {
    // The converted path is captured by value, since a queued lambda can run after the caller's
    // string is gone.
    QMetaObject::invokeMethod(this, [this, path = ToQString(path)] { OpenNow(path); });
}

void QtDesktopServices::RevealInFileManager(const std::u16string& filePath) {
    QMetaObject::invokeMethod(this, [this, path = ToQString(filePath)] { RevealNow(path); });
}

void QtDesktopServices::SetWallpaper(const std::u16string& filePath) {
    QMetaObject::invokeMethod(this, [this, path = ToQString(filePath)] { SetWallpaperNow(path); });
}

void QtDesktopServices::CopyText(const std::u16string& text) {
    QMetaObject::invokeMethod(this, [text = ToQString(text)] {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            clipboard->setText(text);
        }
    });
}

void QtDesktopServices::OpenNow(const QString& path) {
    if (!path.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
}

// Asks the file manager to show the file selected, and falls back to opening its folder when there
// is no bus or the call ends in an error: for "/home/a/b.jpg" that opens "/home/a".
void QtDesktopServices::RevealNow(const QString& filePath) {
    if (filePath.isEmpty()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, which is left empty.
    call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
    const QString folder = QFileInfo(filePath).absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        OpenNow(folder);
        return;
    }
    // asynchronous: a file manager that is slow to start must not freeze the window
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, folder](QDBusPendingCallWatcher* finished) {
                if (finished->isError()) {
                    OpenNow(folder);
                }
                // The watcher is still emitting its signal here, so it can't be deleted directly.
                finished->deleteLater();
            });
}

void QtDesktopServices::SetWallpaperNow(const QString& filePath) {
    if (filePath.isEmpty()) {
        return;
    }
    const DesktopKind desktop = DetectDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    // Xfce must first be asked for its properties; WallpaperCalls would return an empty list for
    // it.
    if (desktop == DesktopKind::Xfce) {
        SetXfceWallpaper(filePath);
        return;
    }
    for (const ProgramCall& call : WallpaperCalls(desktop, filePath)) {
        StartDetached(call);
    }
}

void QtDesktopServices::SetXfceWallpaper(const QString& filePath) {
    auto* list = new QProcess(this);
    // The query runs without blocking, and its output is read only once it has finished. The
    // handlers are connected before start so that no signal is missed.
    connect(list, &QProcess::finished, this, [list, filePath] {
        const QString properties = QString::fromLocal8Bit(list->readAllStandardOutput());
        for (const ProgramCall& call : XfceWallpaperCalls(properties, filePath)) {
            StartDetached(call);
        }
        list->deleteLater();
    });
    connect(list, &QProcess::errorOccurred, this, [list](QProcess::ProcessError error) {
        // A process that failed to start never emits finished, so it is released here; after a
        // crash finished still follows and releases it.
        if (error == QProcess::FailedToStart) {
            list->deleteLater();
        }
    });
    const ProgramCall call = XfceListCall();
    list->start(call.program, call.arguments);
}
