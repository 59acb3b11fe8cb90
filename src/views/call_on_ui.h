#pragma once

#include <type_traits>
#include <utility>

#include <QMetaObject>
#include <QObject>
#include <QThread>

// Runs the call on the thread of the context object and waits for its answer, the way a window
// request from a background thread is carried out; on that thread itself it runs directly.
template <typename Call>
auto CallOnUi(QObject* context, Call&& call) -> decltype(call()) {
    using Result = decltype(call());
    if (QThread::currentThread() == context->thread()) {
        return call();
    }
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(context, std::forward<Call>(call), Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(context, std::forward<Call>(call), Qt::BlockingQueuedConnection,
                                  &result);
        return result;
    }
}
