#pragma once

#include <QDBusConnection>
#include <QVariantMap>

#include "platform/desktop_notices.h"

// The notices of a freedesktop session bus: notifications through its notification service and
// the task bar entry through the launcher-entry signal docks listen for. Nothing waits for an
// answer, so a missing bus or service costs nothing.
class DbusDesktopNotices final : public IDesktopNotices {
public:
    explicit DbusDesktopNotices(QDBusConnection bus = QDBusConnection::sessionBus());

    void Notify(const std::u16string& summary, const std::u16string& body) override;
    void ShowProgress(double progress, int count) override;
    void HideProgress() override;

private:
    void SendLauncherUpdate(const QVariantMap& properties);

    QDBusConnection bus_;
};
