/*
 * Stores the message by moving it in, which saves a copy.
 */
#include "net/root_exception.h"

#include <utility>

RootException::RootException(std::u16string message) : message_(std::move(message)) {}
