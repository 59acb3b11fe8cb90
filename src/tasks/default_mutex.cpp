/*
 * Defines the lock's virtual destructor out of line, in one place.
 */
#include "tasks/default_mutex.h"

DefaultMutex::~DefaultMutex() = default;
