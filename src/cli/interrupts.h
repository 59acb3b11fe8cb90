#pragma once

// Ctrl-C: the first one asks the run to cancel, a second one ends the process at once, as the
// default action of SIGINT does.
void CatchInterrupts();
bool Interrupted();
