/*
 * Keeps a task's description in plain fields. The number exists only as text: the constructor
 * formats it, setNumberText replaces it, and number() parses it anew on each call, so no second
 * copy can disagree. There is no locking here; threads sharing an object must arrange their own.
 */
#include "tasks/default_info.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

DefaultInfo::DefaultInfo(std::string name, std::int32_t number, std::int32_t value, bool flagA,
                         std::uint32_t threadId, bool flagB)
    : name_(std::move(name)),
      threadId_(threadId),
      numberText_(std::to_string(number)),
      value_(value),
      flagA_(flagA),
      flagB_(flagB) {}

// A reference to the field itself: a later setName changes what it shows.
const std::string& DefaultInfo::name() const {
    return name_;
}

std::uint32_t DefaultInfo::threadId() const {
    return threadId_;
}

void DefaultInfo::setThreadId(std::uint32_t threadId) {
    threadId_ = threadId;
}

std::string DefaultInfo::numberText() const {
    return numberText_;
}

std::int32_t DefaultInfo::number() const {
    // strtol rather than atoi: a text too long for the type saturates instead of overflowing.
    const long parsed = std::strtol(numberText_.c_str(), nullptr, 10);
    // Where long has 64 bits, "3000000000" parses whole and is cut to 2147483647 here.
    return static_cast<std::int32_t>(std::clamp<long>(parsed, INT32_MIN, INT32_MAX));
}

std::int32_t DefaultInfo::value() const {
    return value_;
}

bool DefaultInfo::flagA() const {
    return flagA_;
}

bool DefaultInfo::flagB() const {
    return flagB_;
}

void DefaultInfo::setFlagB(bool flag) {
    flagB_ = flag;
}

bool DefaultInfo::flagC() const {
    return flagC_;
}

void DefaultInfo::setFlagC(bool flag) {
    flagC_ = flag;
}

void DefaultInfo::setName(std::string name) {
    name_ = std::move(name);
}

// Takes any text; with "12ab" number() answers 12, with "x7" 0.
void DefaultInfo::setNumberText(std::string text) {
    numberText_ = std::move(text);
}
