#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "tasks/i_thread.h"

// The common part of every thread class: tag, flags and the recorded thread identifier. Enrols
// itself in the runnable registry for its whole life.
class RootThread : public IThread {
public:
    explicit RootThread(std::string name);
    ~RootThread() override;

    void cancel() override;
    bool isCancelled() const override;
    void setMark() override;
    void clearMark() override;
    bool isMarked() const override;
    std::string statusText() const override;
    void notify() override;
    // 0 until the thread has been started; right after a start, waits until the new thread has
    // recorded its identifier, so it is never 0 once a start succeeded.
    std::uint32_t threadId() const final;
    // The identifier as it stands, without waiting: kStarting until a started thread records it.
    std::uint32_t recordedThreadId() const;
    static constexpr std::uint32_t kStarting = 0xFFFFFFFF;
    void setThreadFlag() override;
    void clearThreadFlag() override;
    bool threadFlag() const override;
    virtual std::int32_t tag() const;
    virtual void setTag(std::int32_t tag);

protected:
    // Before the operating-system thread is asked for; recordThreadId then ends the wait, with 0
    // when the thread could not be created.
    void expectThreadId();
    void recordThreadId(std::uint32_t threadId);

private:
    std::atomic<std::int32_t> tag_{0};
    std::atomic<bool> mark_{false};
    std::atomic<bool> threadFlag_{false};
    std::atomic<std::uint32_t> threadId_{0};
};
