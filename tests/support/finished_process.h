#pragma once

#include <sys/types.h>

// The id of a child that has already ended and been reaped: a process that no longer runs, as
// the owner of a stale temporary is.
pid_t FinishedProcess();
