/*
 * Passes the command line to RunVantrelGet and returns its answer as the exit status.
 */
#include "cli/vantrel_get.h"

int main(int argc, char** argv) {
    return RunVantrelGet(argc, argv);
}
