#include <gtest/gtest.h>

#include <QApplication>

#include "skin/vantrel_style.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // screenshots should show the program's own look
    ApplyVantrelStyle(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
