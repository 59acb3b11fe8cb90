/*
 * Creates the Qt application before anything that needs it, then returns InitInstance's exit code.
 */
#include <QApplication>

#include "app/vantrel_app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CVantrelApp vantrel(application);
    return vantrel.InitInstance();
}
