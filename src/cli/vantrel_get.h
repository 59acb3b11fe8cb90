#pragma once

// The whole program: parses the command line, runs the command, answers the exit status.
int RunVantrelGet(int argc, const char* const* argv);
