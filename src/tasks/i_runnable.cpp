/*
 * Stamps each runnable with its construction time in whole seconds, the key by which ThreadPool
 * orders waiting tasks.
 */
#include "tasks/i_runnable.h"

#include <ctime>
#include <utility>

IRunnable::IRunnable(std::string name)
    : creationTime_(static_cast<std::int64_t>(std::time(nullptr))), name_(std::move(name)) {}

IRunnable::~IRunnable() = default;

std::int64_t IRunnable::creationTime() const {
    return creationTime_;
}

std::string IRunnable::name() const {
    return name_;
}
