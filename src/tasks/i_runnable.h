#pragma once

#include <cstdint>
#include <string>

// Anything a thread or a pool can run. The virtual operations keep the library's slot order.
class IRunnable {
public:
    explicit IRunnable(std::string name);
    IRunnable(const IRunnable&) = delete;
    IRunnable& operator=(const IRunnable&) = delete;
    virtual ~IRunnable();

    virtual void run() = 0;
    // True when whoever ran the object deletes it after run returns.
    virtual bool autoDelete() const = 0;
    virtual void cancel() = 0;
    // True when the object is not to be run.
    virtual bool isCancelled() const = 0;
    virtual void setMark() = 0;
    virtual void clearMark() = 0;
    virtual bool isMarked() const = 0;
    virtual std::string statusText() const = 0;
    virtual void notify() = 0;
    // Calendar seconds since the Unix epoch, taken when the object was constructed.
    virtual std::int64_t creationTime() const;
    virtual std::string name() const;

private:
    std::int64_t creationTime_;
    std::string name_;
};
