/*
 * Keeps the button states and their sink under one mutex, and notifies the sink only when Set
 * really changes the states.
 */
#include "download/queue_buttons.h"

void QueueButtonStates::SetSink(IQueueSink* sink) {
    std::lock_guard lock(mutex_);
    sink_ = sink;
}

void QueueButtonStates::Set(const QueueButtons& buttons) {
    IQueueSink* sink = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (buttons_ == buttons) {
            return;
        }
        buttons_ = buttons;
        sink = sink_;
    }
    // Called with the lock released, so the sink can call Get from ButtonsChanged without a
    // deadlock.
    if (sink != nullptr) {
        sink->ButtonsChanged();
    }
}

QueueButtons QueueButtonStates::Get() const {
    std::lock_guard lock(mutex_);
    return buttons_;
}
