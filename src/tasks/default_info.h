#pragma once

#include <cstdint>
#include <string>

#include "tasks/i_info.h"

// The standard task description. The number is kept as its decimal text.
class DefaultInfo : public IInfo {
public:
    DefaultInfo(std::string name, std::int32_t number, std::int32_t value, bool flagA,
                std::uint32_t threadId, bool flagB);

    const std::string& name() const override;
    std::uint32_t threadId() const override;
    void setThreadId(std::uint32_t threadId) override;
    std::string numberText() const override;
    // Leading blanks skipped, an optional sign, digits up to the first non-digit; 0 without any.
    std::int32_t number() const override;
    std::int32_t value() const override;
    bool flagA() const override;
    bool flagB() const override;
    void setFlagB(bool flag) override;
    bool flagC() const override;
    void setFlagC(bool flag) override;
    void setName(std::string name) override;
    void setNumberText(std::string text) override;

private:
    std::string name_;
    std::uint32_t threadId_;
    std::string numberText_;
    std::int32_t value_;
    bool flagA_;
    bool flagB_;
    bool flagC_ = false;
};
