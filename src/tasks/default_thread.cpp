/*
 * Runs a wrapped runnable on a thread and falls back to neutral answers, or the thread's own name,
 * once no runnable is left.
 */
#include "tasks/default_thread.h"

#include <utility>

DefaultThread::DefaultThread(IRunnable* runnable, bool ownsRunnable, bool autoDelete,
                             std::string name)
    : CommonThread(std::move(name), autoDelete), runnable_(runnable), ownsRunnable_(ownsRunnable) {}

DefaultThread::~DefaultThread() {
    if (ownsRunnable_) {
        delete runnable_;
    }
}

void DefaultThread::run() {
    if (runnable_ == nullptr) {
        return;
    }
    runnable_->run();
    // Asked only after run has returned, since the answer decides whether the object may still be
    // used.
    if (runnable_->autoDelete()) {
        delete runnable_;
        // Keeps the destructor from deleting the runnable again when ownsRunnable_ is also set.
        runnable_ = nullptr;
    }
}

void DefaultThread::cancel() {
    if (runnable_ != nullptr) {
        runnable_->cancel();
    }
}

bool DefaultThread::isCancelled() const {
    return runnable_ != nullptr && runnable_->isCancelled();
}

std::string DefaultThread::statusText() const {
    return runnable_ != nullptr ? runnable_->statusText() : std::string();
}

std::string DefaultThread::name() const {
    return runnable_ != nullptr ? runnable_->name() : CommonThread::name();
}
