// The whole command line: parses the arguments, runs a session and writes its log and dump.
// Argument and file errors: one line on stderr, exit status 2; a fault of the game itself: 1.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"

namespace app {

// Plays in a window until the player closes it or --frames run out (window builds only).
int runWindow(const Options& options, const RegisterTypes& registerTypes);

// Runs the command line with the game's registration; returns the exit status.
int runMain(const std::vector<std::string>& args, const RegisterTypes& registerTypes);

}  // namespace app
