/*
 * Runs DbusDesktopNotices against a real dbus-daemon, so the checks look at what travels over a
 * bus and not at the calls made. One test registers a fake notification service and reads the
 * arguments it received, one listens with dbus-monitor for the launcher signal, and the last
 * passes in a connection that never opened. The address printed by the daemon feeds both the Qt
 * connections and the monitor, so the two bus tests check that it is not empty before they go on.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTest>

#include "platform/dbus_desktop_notices.h"

namespace {

// A session bus of the test's own, ended with the test.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        // With --nofork the daemon stays the child process itself, so terminate() in the
        // destructor reaches it. The address goes to standard output, where readLine() picks it
        // up.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        // If the daemon does not start or prints nothing in time, address_ stays empty and the
        // tests' first assertion fails.
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead()) {
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        }
    }
    ~PrivateSessionBus() {
        // Qt keeps connections by name for the whole process. Without this, the next test to ask
        // for "program" would get the old connection to a bus that has ended.
        for (const QString& name : names_) {
            QDBusConnection::disconnectFromBus(name);
        }
        daemon_.terminate();
        daemon_.waitForFinished();
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const QString& Address() const { return address_; }
    QDBusConnection Connect(const QString& name) {
        names_.push_back(name);
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess daemon_;
    QString address_;
    std::vector<QString> names_;
};

// Answers Notify as a notification server does and keeps the arguments of each call.
class FakeNotificationService final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning false marks a message as not handled here, so only Notify is recorded and
    // answered.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QStringLiteral("org.freedesktop.Notifications") ||
            message.member() != QStringLiteral("Notify")) {
            return false;
        }
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(message.arguments());
        }
        // The reply carries one unsigned number, the notification id that a caller of Notify
        // expects.
        connection.send(message.createReply(uint(1)));
        return true;
    }
    // Hands out a copy, so the caller can read it after the lock is released while more calls come
    // in.
    std::vector<QVariantList> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<QVariantList> calls_;
};

TEST(DesktopNoticesBusTest, NotificationsReachTheSessionsNotificationService) {
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    QDBusConnection server = bus.Connect(QStringLiteral("notification-server"));
    FakeNotificationService service;
    ASSERT_TRUE(
        server.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &service));
    // The name is claimed after the object is registered, so whoever finds the name also finds the
    // object.
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));

    DbusDesktopNotices notices(bus.Connect(QStringLiteral("program")));
    notices.Notify(u"下载结束", u"贴吧：风景\n完成 2 张，失败 1 张");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.Calls().empty(); }, 20000));
    const QVariantList call = service.Calls().front();
    ASSERT_EQ(call.size(), 8);
    EXPECT_EQ(call[0].toString(), QStringLiteral("Vantrel"));
    EXPECT_EQ(call[3].toString(), QStringLiteral("下载结束"));
    EXPECT_EQ(call[4].toString(), QStringLiteral("贴吧：风景\n完成 2 张，失败 1 张"));
    // An expiry of -1 leaves it to the server how long the notice stays.
    EXPECT_EQ(call[7].toInt(), -1);
    // service is destroyed before bus closes the connection, so it is taken off the connection
    // while it still exists.
    server.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

TEST(DesktopNoticesBusTest, ProgressGoesOutAsTheLauncherEntrySignal) {
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    QProcess monitor;
    monitor.start(QStringLiteral("dbus-monitor"),
                  {QStringLiteral("--address"), bus.Address(),
                   QStringLiteral("interface='com.canonical.Unity.LauncherEntry'")});
    ASSERT_TRUE(monitor.waitForStarted());
    QByteArray seen;
    // the monitor tells of its own name once it listens
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            seen += monitor.readAllStandardOutput();
            return seen.contains("NameAcquired");
        },
        20000));

    // Created once the monitor listens: a signal sent earlier is not kept for late listeners, and
    // the count below would never reach 2.
    DbusDesktopNotices notices(bus.Connect(QStringLiteral("program")));
    notices.ShowProgress(0.5, 3);
    notices.HideProgress();
    // ShowProgress and HideProgress account for one Update each. The output may come in parts, so
    // it is gathered in seen.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            seen += monitor.readAllStandardOutput();
            return seen.count("member=Update") == 2;
        },
        20000))
        << seen.toStdString();
    EXPECT_TRUE(seen.contains("string \"application://vantrel.desktop\""));
    // dbus-monitor prints the type before the value, so these lines also check that the progress
    // travels as a double and the count as an int64.
    EXPECT_TRUE(seen.contains("double 0.5"));
    EXPECT_TRUE(seen.contains("int64 3"));
    monitor.terminate();
    monitor.waitForFinished();
}

TEST(DesktopNoticesBusTest, WithoutABusTheCallsReturnQuietly) {
    // No socket exists at this path, so the connection is never open. The test passes if the three
    // calls come back without a crash.
    DbusDesktopNotices notices(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/vantrel-bus"), QStringLiteral("nowhere")));
    notices.Notify(u"下载结束", u"完成 0 张，失败 0 张");
    notices.ShowProgress(1.0, 0);
    notices.HideProgress();
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

}  // namespace
