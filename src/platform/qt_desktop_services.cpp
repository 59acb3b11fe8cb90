/*
 * Carries out desktop requests by starting programs, calling the file manager over D-Bus and
 * setting the clipboard. Each public method converts its text and hands a lambda to invokeMethod,
 * which runs it at once on this object's thread or queues it when the caller is on another. A
 * refusal callback travels with the request and is called from that thread. Revealing a file falls
 * back on opening its folder, so its refusal comes from OpenNow.
 */
#include "platform/qt_desktop_services.h"

#include <utility>

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/to_qstring.h"
#include "platform/wallpaper_commands.h"

namespace {

// The result of the start is dropped, which is why a wallpaper that cannot be set fails silently.
void StartDetached(const ProgramCall& call) {
    QProcess::startDetached(call.program, call.arguments);
}

// Calling an empty std::function throws, so a caller may pass no callback.
void Tell(const DesktopRefusal& refused) {
    if (refused) {
        refused();
    }
}

}  // namespace

QtDesktopServices::QtDesktopServices(QObject* parent) : QObject(parent) {}

void QtDesktopServices::OpenWithProgram(const std::u16string& path, DesktopRefusal refused) {
    // The captures are copies, since a queued lambda can run after the caller's string is gone.
    QMetaObject::invokeMethod(this, [this, path = ToQString(path), refused = std::move(refused)] {
        OpenNow(path, refused);
    });
}

void QtDesktopServices::RevealInFileManager(const std::u16string& filePath,
                                            DesktopRefusal refused) {
    QMetaObject::invokeMethod(this, [this, path = ToQString(filePath),
                                     refused = std::move(refused)] { RevealNow(path, refused); });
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

void QtDesktopServices::OpenNow(const QString& path, const DesktopRefusal& refused) {
    // An empty path is dropped without a refusal.
    if (path.isEmpty()) {
        return;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Without xdg-open Qt's own opener is tried, and its return value is the only sign of a
    // refusal.
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
            Tell(refused);
        }
        return;
    }
    // started attached, since only its exit status tells whether a program took the file; the
    // program it starts inherits no pipe of ours, so it outlives this one unharmed
    auto* open = new QProcess(this);
    open->setStandardInputFile(QProcess::nullDevice());
    open->setStandardOutputFile(QProcess::nullDevice());
    open->setStandardErrorFile(QProcess::nullDevice());
    // A program that started ends here, even after a crash, and anything but a normal exit with
    // code 0 counts as a refusal.
    connect(open, &QProcess::finished, this,
            [open, refused](int code, QProcess::ExitStatus status) {
                if (status != QProcess::NormalExit || code != 0) {
                    Tell(refused);
                }
                open->deleteLater();
            });
    // A program that never started emits no finished signal, so it is told and deleted here. Other
    // errors are passed over: a crash also emits finished, and handling it twice would tell the
    // user twice.
    connect(open, &QProcess::errorOccurred, this, [open, refused](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            Tell(refused);
            open->deleteLater();
        }
    });
    open->start(opener, {path});
}

void QtDesktopServices::RevealNow(const QString& filePath, const DesktopRefusal& refused) {
    if (filePath.isEmpty()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
    // For "/home/a/b.jpg" this is "/home/a", the folder to open when no file manager answers the
    // call.
    const QString folder = QFileInfo(filePath).absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        OpenNow(folder, refused);
        return;
    }
    // asynchronous: a file manager that is slow to start must not freeze the window
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, folder, refused](QDBusPendingCallWatcher* finished) {
                // An error reply, such as one for a service nobody provides, leads to the folder
                // being opened instead; the user hears of a refusal only if that fails too.
                if (finished->isError()) {
                    OpenNow(folder, refused);
                }
                finished->deleteLater();
            });
}

void QtDesktopServices::SetWallpaperNow(const QString& filePath) {
    if (filePath.isEmpty()) {
        return;
    }
    const DesktopKind desktop = DetectDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    // Xfce takes two steps, as its calls depend on a property list that must be fetched first.
    if (desktop == DesktopKind::Xfce) {
        SetXfceWallpaper(filePath);
        return;
    }
    for (const ProgramCall& call : WallpaperCalls(desktop, filePath)) {
        StartDetached(call);
    }
}

// Runs the listing program without blocking and reads its output once it has finished, when the
// list is whole; each call made from it is then started detached.
void QtDesktopServices::SetXfceWallpaper(const QString& filePath) {
    auto* list = new QProcess(this);
    connect(list, &QProcess::finished, this, [list, filePath] {
        const QString properties = QString::fromLocal8Bit(list->readAllStandardOutput());
        for (const ProgramCall& call : XfceWallpaperCalls(properties, filePath)) {
            StartDetached(call);
        }
        list->deleteLater();
    });
    // With a failed start finished never comes, so the process object is deleted here.
    connect(list, &QProcess::errorOccurred, this, [list](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            list->deleteLater();
        }
    });
    const ProgramCall call = XfceListCall();
    list->start(call.program, call.arguments);
}
