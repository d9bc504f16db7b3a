/*
 * Storing and echoing are independent, so one call may do either, both or neither.
 */
#include "engine/core/Log.h"

namespace eng {

void Log::write(long long frame, const std::string& text) {
    if (keep_) lines_.push_back({frame, text});
    if (echo_) {
        std::fprintf(echo_, "%lld\t%s\n", frame, text.c_str());
    }
}

}  // namespace eng
