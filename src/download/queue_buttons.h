#pragma once

#include <mutex>

#include "download/queue_sink.h"

// Which of the five buttons the user may press.
struct QueueButtons {
    bool start = true;    // "开始下载"
    bool pause = false;   // "暂停"
    bool resume = false;  // "继续"
    bool cancel = false;  // "取消"
    bool clear = false;   // "清空列表"

    bool operator==(const QueueButtons&) const = default;

    static QueueButtons Running() { return {false, true, false, true, false}; }
    static QueueButtons Paused() { return {false, false, true, false, false}; }
    static QueueButtons Idle() { return {true, false, false, false, true}; }
};

// The buttons' states as the runs set them; the view reads them when told they changed.
class QueueButtonStates {
public:
    void SetSink(IQueueSink* sink);
    void Set(const QueueButtons& buttons);
    QueueButtons Get() const;

private:
    mutable std::mutex mutex_;
    QueueButtons buttons_;
    IQueueSink* sink_ = nullptr;
};
