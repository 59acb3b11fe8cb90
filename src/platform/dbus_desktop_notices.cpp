/*
 * Tells the desktop shell about downloads through one-way D-Bus messages on a single connection.
 * Notify calls the notification service, while ShowProgress and HideProgress only choose the
 * properties that SendLauncherUpdate broadcasts. Both paths give up quietly when the bus is not
 * connected.
 */
#include "platform/dbus_desktop_notices.h"

#include <QDBusMessage>
#include <QStringList>

#include "platform/to_qstring.h"

namespace {

// the desktop entry's name, which is how the shell finds the program's icon and task bar entry
const QString kDesktopEntry = QStringLiteral("vantrel");
constexpr int kServerChoosesTimeout = -1;

}  // namespace

DbusDesktopNotices::DbusDesktopNotices(QDBusConnection bus) : bus_(std::move(bus)) {}

void DbusDesktopNotices::Notify(const std::u16string& summary, const std::u16string& body) {
    if (!bus_.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // With auto-start left on, the bus would launch a notification service when none is running.
    call.setAutoStartService(false);
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopEntry}};
    // The order and types are those of the Notify method: the id must be an unsigned 32-bit value,
    // and 0 means that no earlier notification is replaced.
    call << QStringLiteral("Vantrel") << uint(0) << kDesktopEntry << ToQString(summary)
         << ToQString(body) << QStringList() << hints << kServerChoosesTimeout;
    bus_.send(call);
}

void DbusDesktopNotices::ShowProgress(double progress, int count) {
    // The count travels as a 64-bit integer, the type launcher listeners expect. A count of 0
    // hides the number while the bar stays visible.
    SendLauncherUpdate({{QStringLiteral("progress"), progress},
                        {QStringLiteral("progress-visible"), true},
                        {QStringLiteral("count"), qint64(count)},
                        {QStringLiteral("count-visible"), count > 0}});
}

void DbusDesktopNotices::HideProgress() {
    SendLauncherUpdate(
        {{QStringLiteral("progress-visible"), false}, {QStringLiteral("count-visible"), false}});
}

void DbusDesktopNotices::SendLauncherUpdate(const QVariantMap& properties) {
    if (!bus_.isConnected()) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/vantrel/launcher"), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"));
    signal << QStringLiteral("application://vantrel.desktop") << properties;
    bus_.send(signal);
}
