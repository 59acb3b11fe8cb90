// vantrel-screenshots FORUM_URL IMAGE_URL FOLDER: the window on the given forum, walked through
// the views the guide shows, each saved as a PNG in FOLDER. Run by scripts/screenshots, which
// gives it a home of its own, the sample forum and a display.
#include <cstdio>
#include <string>

#include <QApplication>
#include <QDir>
#include <QIcon>

#include "app/vantrel_dlg.h"
#include "net/network_options.h"
#include "platform/desktop_services.h"
#include "platform/ui_translation.h"
#include "screenshot_tour.h"
#include "settings/settings.h"
#include "settings/settings_folders.h"
#include "skin/vantrel_style.h"
#include "store/vantrel_store.h"

namespace {

// The tour opens nothing on the desktop: a finished run's folder stays closed.
class NoDesktop final : public IDesktopServices {
public:
    void OpenWithProgram(const std::u16string&, DesktopRefusal) override {}
    void RevealInFileManager(const std::u16string&, DesktopRefusal) override {}
    void SetWallpaper(const std::u16string&) override {}
    void CopyText(const std::u16string&) override {}
};

// The forum's addresses, a pace that keeps a run of 60 pictures going for a while, and the
// album records on, as the settings dialog then shows them.
void PrepareOptions(VantrelStore& store, const QString& forumUrl, const QString& imageUrl) {
    StoreOptions options = store.LoadOptions();
    options.network.forumUrl = forumUrl.toStdU16String();
    options.network.imageUrl = imageUrl.toStdU16String();
    options.kilobytesPerSecond = 400;
    options.writeInfo = true;
    store.SaveOptions(options);
    SetNetworkOptions(options.network);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fputs("usage: vantrel-screenshots FORUM_URL IMAGE_URL FOLDER\n", stderr);
        return 2;
    }
    const QStringList arguments = QApplication::arguments();
    const QDir folder(arguments[3]);
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[3]);
        return 1;
    }
    InstallUiTranslation(application, UiLanguageOfEnvironment());
    ApplyVantrelStyle(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/vantrel.png")));
    VantrelStore::Opened store =
        VantrelStore::Open(VantrelStore::PathIn(DataFolder(GetSettings())));
    if (store.store == nullptr) {
        std::fputs("cannot open the database\n", stderr);
        return 1;
    }
    PrepareOptions(*store.store, arguments[1], arguments[2]);
    NoDesktop desktop;
    CVantrelDlg window(desktop, nullptr, store.store.get());
    window.move(0, 0);
    window.show();
    ScreenshotTour tour(window, folder);
    return tour.Run() ? 0 : 1;
}
