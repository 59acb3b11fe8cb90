#include "app/vantrel_app.h"

#include <csignal>

#include <QApplication>
#include <QIcon>

#include "app/vantrel_dlg.h"
#include "platform/qt_desktop_services.h"
#include "settings/ensure_folder.h"
#include "settings/settings.h"
#include "settings/settings_folders.h"
#include "settings/settings_temporaries.h"
#include "skin/vantrel_style.h"

CVantrelApp::CVantrelApp(QApplication& application) : application_(application) {}

bool CVantrelApp::StartNetwork() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return sigaction(SIGPIPE, &ignore, nullptr) == 0;
}

int CVantrelApp::InitInstance() {
    ApplyVantrelStyle(application_);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/vantrel.png")));
    QApplication::setDesktopFileName(QStringLiteral("vantrel"));
    EnsureFolder(DataFolder(GetSettings()));
    RemoveStaleSettingsTemporaries(GetSettings());
    if (!StartNetwork()) {
        return 1;
    }
    QtDesktopServices desktop;
    CVantrelDlg window(desktop);
    window.exec();
    // every change was written when it was made: nothing is saved here
    return 0;
}
