/*
 * Loads the English texts from the program's resources; the translator belongs to the application,
 * because Qt keeps using it after this call.
 */
#include "platform/ui_translation.h"

#include <QCoreApplication>
#include <QTranslator>

bool InstallUiTranslation(QCoreApplication& application, UiLanguage language) {
    if (language == UiLanguage::kChinese) {
        return true;
    }
    auto* english = new QTranslator(&application);
    if (!english->load(QStringLiteral(":/i18n/vantrel_en.qm"))) {
        delete english;
        return false;
    }
    return QCoreApplication::installTranslator(english);
}
