/*
 * Checks how a picture is made the wallpaper and how text reaches the clipboard. The wallpaper
 * tests build program calls and compare them without running any: the desktop's name selects a
 * kind, and the kind selects the programs and their arguments. Xfce needs two steps, since its
 * properties are listed first and a call is then made for each one that holds an image. The
 * clipboard test uses the application's real clipboard.
 */
#include "platform/qt_desktop_services.h"

#include <gtest/gtest.h>

#include <thread>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "platform/wallpaper_commands.h"

namespace {

TEST(WallpaperCommandsTest, RecognisesTheRunningDesktop) {
    // The value can be a list parted by colons, as in ubuntu:GNOME, where one known entry is
    // enough. Unity is served like GNOME, while X-Cinnamon and an empty value select nothing.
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
    const QString path = QStringLiteral("/home/u/图片/a b;rm -rf ~.jpg");
    const QList<ProgramCall> gnome = WallpaperCalls(DesktopKind::Gnome, path);
    ASSERT_EQ(gnome.size(), 2);
    // In the URI the space becomes %20 and 图片 its UTF-8 bytes, while the semicolon and the tilde
    // stay as they are.
    const QString uri = QStringLiteral("file:///home/u/%E5%9B%BE%E7%89%87/a%20b;rm%20-rf%20~.jpg");
    EXPECT_EQ(gnome[0],
              (ProgramCall{QStringLiteral("gsettings"),
                           {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                            QStringLiteral("picture-uri"), uri}}));
    // The second call sets the picture for the dark style, so the wallpaper holds in both.
    EXPECT_EQ(gnome[1].arguments.at(2), QStringLiteral("picture-uri-dark"));

    // Plasma gets the plain path, not a URI, and still as a single argument.
    EXPECT_EQ(WallpaperCalls(DesktopKind::Plasma, path),
              (QList<ProgramCall>{{QStringLiteral("plasma-apply-wallpaperimage"), {path}}}));
    EXPECT_TRUE(WallpaperCalls(DesktopKind::Unknown, path).isEmpty());
}

TEST(WallpaperCommandsTest, SetsEveryXfceBackdropImage) {
    // Two of the four properties end in last-image. The colour style and the icon style must not
    // yield a call.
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

TEST(QtDesktopServicesTest, CopiesPlainTextFromAnyThread) {
    QtDesktopServices desktop;
    desktop.CopyText(u"http://127.0.0.1:1/forum/pic/item/甲.jpg");
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("http://127.0.0.1:1/forum/pic/item/甲.jpg"));

    // The clipboard belongs to the GUI thread, so the text may arrive only after join(), once the
    // event loop has run. That is why the check polls here, while the one above reads at once.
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
