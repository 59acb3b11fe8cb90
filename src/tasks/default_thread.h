#pragma once

#include <string>

#include "tasks/common_thread.h"

// A thread that runs another runnable. The runnable is deleted right after its run() when it
// answers autoDelete, otherwise by this thread's destructor when the thread owns it. cancel,
// isCancelled, statusText and name pass through to the runnable; called from another thread
// they are safe only while the runnable is not one that deletes itself.
class DefaultThread : public CommonThread {
public:
    DefaultThread(IRunnable* runnable, bool ownsRunnable, bool autoDelete, std::string name);
    ~DefaultThread() override;

    void run() override;
    void cancel() override;
    bool isCancelled() const override;
    std::string statusText() const override;
    std::string name() const override;

private:
    IRunnable* runnable_;
    const bool ownsRunnable_;
};
