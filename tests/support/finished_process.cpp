/*
 * Forks a child that exits at once, then reaps it, leaving no zombie.
 */
#include "support/finished_process.h"

#include <sys/wait.h>
#include <unistd.h>

pid_t FinishedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}
