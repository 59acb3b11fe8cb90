#pragma once

#include <cstdint>
#include <string>

// A task's description as a monitor hands it out: what runs, on which thread, how far it is.
class IInfo {
public:
    IInfo() = default;
    IInfo(const IInfo&) = delete;
    IInfo& operator=(const IInfo&) = delete;
    virtual ~IInfo() = default;

    virtual const std::string& name() const = 0;
    virtual std::uint32_t threadId() const = 0;
    virtual void setThreadId(std::uint32_t threadId) = 0;
    virtual std::string numberText() const = 0;
    virtual std::int32_t number() const = 0;
    virtual std::int32_t value() const = 0;
    virtual bool flagA() const = 0;
    virtual bool flagB() const = 0;
    virtual void setFlagB(bool flag) = 0;
    virtual bool flagC() const = 0;
    virtual void setFlagC(bool flag) = 0;
    virtual void setName(std::string name) = 0;
    virtual void setNumberText(std::string text) = 0;
};
