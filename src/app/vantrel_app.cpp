/*
 * Sets up translation, style, data folder and signal handling, opens the user's database and runs
 * the main window until it closes. The order matters: the language is installed before the window
 * makes its texts, and stored network options are applied before the window and its queue exist.
 * Without a database the window gets a null store and the user is told.
 */
#include "app/vantrel_app.h"

#include <csignal>

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "app/vantrel_dlg.h"
#include "net/network_options.h"
#include "platform/dbus_desktop_notices.h"
#include "platform/qt_desktop_services.h"
#include "platform/ui_translation.h"
#include "settings/ensure_folder.h"
#include "settings/settings.h"
#include "settings/settings_folders.h"
#include "settings/settings_temporaries.h"
#include "skin/vantrel_style.h"
#include "store/user_store.h"

CVantrelApp::CVantrelApp(QApplication& application) : application_(application) {}

bool CVantrelApp::StartNetwork() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return sigaction(SIGPIPE, &ignore, nullptr) == 0;
}

int CVantrelApp::InitInstance() {
    InstallUiTranslation(application_, UiLanguageOfEnvironment());
    ApplyVantrelStyle(application_);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/vantrel.png")));
    QApplication::setDesktopFileName(QStringLiteral("vantrel"));
    EnsureFolder(DataFolder(GetSettings()));
    RemoveStaleSettingsTemporaries(GetSettings());
    if (!StartNetwork()) {
        return 1;
    }
    // The services and the store are declared before the window that uses them, so they are
    // destroyed after it.
    QtDesktopServices desktop;
    DbusDesktopNotices notices;
    // without a database the program works as it always has, keeping nothing beyond the settings
    const UserStore user =
        OpenUserStore(DataFolder(GetSettings()), UserDataFolder(), StoreLock::Waiting::kNo);
    if (user.opened.store != nullptr) {
        SetNetworkOptions(user.opened.store->LoadOptions().network);
    }
    CVantrelDlg window(desktop, nullptr, user.opened.store.get(), &notices);
    // The zero timer fires once exec() runs its event loop, with the window already shown. The
    // captured references stay valid because exec() returns before this scope ends.
    QTimer::singleShot(0, &window, [&window, &user] {
        if (!user.opened.movedAside.empty()) {
            window.TellStoreMovedAside(user.opened.movedAside);
        }
        if (!user.opened.store) {
            window.TellStoreNotKept(user.opened.fault, user.path);
        }
    });
    window.exec();
    // every change was written when it was made: nothing is saved here
    return 0;
}
