#pragma once

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QList>
#include <QString>
#include <QWidget>

#include "gui/screenshot.h"
#include "skin/vantrel_style.h"

// Checks shared by the tests of the skinned dialogs.
namespace dialog_checks {

// The named child of parent; a missing one fails the test.
template <typename T>
T* Find(QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The controls that Tab reaches, in the order it reaches them.
inline QList<QWidget*> TabChain(QWidget& window) {
    QList<QWidget*> chain;
    for (QWidget* widget = window.nextInFocusChain(); widget != &window;
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&window) &&
            widget->isEnabled() && widget->focusProxy() == nullptr) {
            chain.append(widget);
        }
    }
    return chain;
}

inline QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible == nullptr ? QString() : accessible->text(QAccessible::Name);
}

// Every control Tab reaches tells assistive technology its name.
inline void ExpectEveryControlNamed(QWidget& window) {
    for (QWidget* widget : TabChain(window)) {
        EXPECT_FALSE(AccessibleName(widget).isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
}

class StyledDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ApplyVantrelStyle(*qApp); }
};

}  // namespace dialog_checks
