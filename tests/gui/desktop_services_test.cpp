/*
 * Checks the desktop integration at two levels: the functions that turn a desktop kind and a path
 * into program calls, and the Qt service that starts a program or fills the clipboard. The command
 * tests compare argument lists and start nothing. The service tests depend on the event loop,
 * because a refusal or a copy from another thread arrives later, so they wait with a time limit. A
 * scoped helper swaps PATH for one case and puts it back.
 */
#include "platform/qt_desktop_services.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/wallpaper_commands.h"

namespace {

TEST(WallpaperCommandsTest, RecognisesTheRunningDesktop) {
    // A prefix before a colon must not hide the desktop, so ubuntu:GNOME still gives Gnome. An
    // unsupported name and the empty text both give Unknown, for which no call is made.
    const std::pair<const char*, DesktopKind> cases[] = {
        {"GNOME", DesktopKind::Gnome}, {"ubuntu:GNOME", DesktopKind::Gnome},
        {"Unity", DesktopKind::Gnome}, {"KDE", DesktopKind::Plasma},
        {"XFCE", DesktopKind::Xfce},   {"X-Cinnamon", DesktopKind::Unknown},
        {"", DesktopKind::Unknown},
    };
    for (const auto& [value, desktop] : cases) {
        EXPECT_EQ(DetectDesktop(QString::fromLatin1(value)), desktop) << value;
    }
}

TEST(WallpaperCommandsTest, PassesThePathAsOneArgumentNeverThroughAShell) {
    // The spaces and the semicolon would split the path or end a command in a shell. As one list
    // element it stays whole.
    const QString path = QStringLiteral("/home/u/图片/a b;rm -rf ~.jpg");
    const QList<ProgramCall> gnome = WallpaperCalls(DesktopKind::Gnome, path);
    ASSERT_EQ(gnome.size(), 2);
    // GNOME takes a URI, so the UTF-8 bytes and spaces are percent-encoded: 图 becomes %E5%9B%BE.
    // The semicolon and tilde stay as they are.
    const QString uri = QStringLiteral("file:///home/u/%E5%9B%BE%E7%89%87/a%20b;rm%20-rf%20~.jpg");
    EXPECT_EQ(gnome[0],
              (ProgramCall{QStringLiteral("gsettings"),
                           {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                            QStringLiteral("picture-uri"), uri}}));
    EXPECT_EQ(gnome[1].arguments.at(2), QStringLiteral("picture-uri-dark"));

    EXPECT_EQ(WallpaperCalls(DesktopKind::Plasma, path),
              (QList<ProgramCall>{{QStringLiteral("plasma-apply-wallpaperimage"), {path}}}));
    EXPECT_TRUE(WallpaperCalls(DesktopKind::Unknown, path).isEmpty());
}

TEST(WallpaperCommandsTest, SetsEveryXfceBackdropImage) {
    // Of these four properties two end in last-image, so two calls must come out, in the order of
    // the listing.
    const QString properties = QStringLiteral(
        "/backdrop/screen0/monitorVirtual1/workspace0/color-style\n"
        "/backdrop/screen0/monitorVirtual1/workspace0/last-image\n"
        "/backdrop/screen0/monitorHDMI-1/workspace1/last-image\n"
        "/desktop-icons/style\n");
    const QList<ProgramCall> calls = XfceWallpaperCalls(properties, QStringLiteral("/p/a.jpg"));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].program, QStringLiteral("xfconf-query"));
    EXPECT_EQ(
        calls[0].arguments,
        (QStringList{QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                     QStringLiteral("/backdrop/screen0/monitorVirtual1/workspace0/last-image"),
                     QStringLiteral("-s"), QStringLiteral("/p/a.jpg")}));
    EXPECT_EQ(calls[1].arguments.at(3),
              QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace1/last-image"));
    EXPECT_EQ(XfceListCall().arguments.last(), QStringLiteral("-l"));
}

// A stand-in for the desktop's opener on the search path, answering with status.
class OpenerOnPath {
public:
    // PATH is read before the body replaces it. With no status the folder stays empty, so a search
    // finds no opener.
    explicit OpenerOnPath(std::optional<int> status) : path_(qgetenv("PATH")) {
        if (status) {
            QFile script(QDir(folder_.path()).filePath(QStringLiteral("xdg-open")));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            // A status of 3 writes "exit 3". The shell is named by its full path and so needs no
            // PATH.
            script.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(*status).toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // PATH is replaced, not extended, so that the machine's own opener cannot be found and
        // started.
        qputenv("PATH", folder_.path().toUtf8());
    }
    // This body runs before the members are destroyed, so PATH no longer names the folder when it
    // is deleted.
    ~OpenerOnPath() { qputenv("PATH", path_); }
    OpenerOnPath(const OpenerOnPath&) = delete;
    OpenerOnPath& operator=(const OpenerOnPath&) = delete;

private:
    QTemporaryDir folder_;
    QByteArray path_;
};

TEST(QtDesktopServicesTest, OpeningOrRevealingThatNoProgramTakesIsToldOfAsRefused) {
    QtDesktopServices desktop;
    const struct {
        std::optional<int> openerStatus;  // none: no opener at all
        bool refused;
    } cases[] = {{std::nullopt, true}, {3, true}, {4, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.openerStatus.value_or(-1));
        const OpenerOnPath opener(c.openerStatus);
        for (bool reveal : {false, true}) {
            int refusals = 0;
            const auto refused = [&refusals] { ++refusals; };
            if (reveal) {
                desktop.RevealInFileManager(u"/tmp/a picture.png", refused);
            } else {
                desktop.OpenWithProgram(u"/tmp/a picture.png", refused);
            }
            if (c.refused) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return refusals == 1; }, 10000)) << reveal;
            } else {
                // a refusal comes after the opener has ended: wait for its process to go
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return desktop.findChildren<QProcess*>().isEmpty(); }, 10000));
                EXPECT_EQ(refusals, 0) << reveal;
            }
        }
    }
}

TEST(QtDesktopServicesTest, CopiesPlainTextFromAnyThread) {
    QtDesktopServices desktop;
    desktop.CopyText(u"http://127.0.0.1:1/forum/pic/item/甲.jpg");
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("http://127.0.0.1:1/forum/pic/item/甲.jpg"));

    // The join shows that the call has returned; the wait then runs the event loop, through which
    // the text can reach the clipboard on the GUI thread.
    std::thread run([&desktop] { desktop.CopyText(u"http://127.0.0.1:1/b.jpg"); });
    run.join();
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return QGuiApplication::clipboard()->text() ==
                   QStringLiteral("http://127.0.0.1:1/b.jpg");
        },
        5000));
}

}  // namespace
