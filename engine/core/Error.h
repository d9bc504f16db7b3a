// The one error type of the engine: a failure to start, to read a file or to load a screen, as
// one line naming the file and what is wrong. Every layer throws it; app/ turns it into a message
// on stderr and exit status 2.
#pragma once

#include <stdexcept>

namespace eng {

// A failure to start or to load a screen: one line naming the file and what is wrong.
struct EngineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace eng
