/*
 * Remembers whether the watched object got a paint event while the condition held; every event
 * still goes on to it.
 */
#include "support/paint_watch.h"

#include <utility>

#include <QEvent>

PaintWatch::PaintWatch(QObject* watched, std::function<bool()> condition)
    : QObject(watched), condition_(std::move(condition)) {
    watched->installEventFilter(this);
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && condition_()) {
        painted_ = true;
    }
    return QObject::eventFilter(watched, event);
}
