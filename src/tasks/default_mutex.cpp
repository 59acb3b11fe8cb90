#include "tasks/default_mutex.h"

DefaultMutex::~DefaultMutex() = default;

void DefaultMutex::lock() {
    mutex_.lock();
}

void DefaultMutex::unlock() {
    mutex_.unlock();
}
