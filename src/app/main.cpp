/*
 * Answers the command line before QApplication is built; otherwise InitInstance's result becomes
 * the exit status.
 */
#include <iostream>

#include <QApplication>

#include "app/command_line.h"
#include "app/vantrel_app.h"

int main(int argc, char** argv) {
    if (const auto answered = AnswerCommandLine(argc, argv, std::cout)) {
        return *answered;
    }
    QApplication application(argc, argv);
    CVantrelApp vantrel(application);
    return vantrel.InitInstance();
}
