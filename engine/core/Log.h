// The debug log: plain text lines, each stamped with the frame in which it was written.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace eng {

class Log {
public:
    // Writes a line for `frame`; kept in memory and echoed to the attached stream, if any.
    void write(long long frame, const std::string& text);
    // Echo every line as FRAME<TAB>TEXT to `f` (nullptr: no echo).
    void echoTo(std::FILE* f) { echo_ = f; }
    // Keep lines in memory (tests read them); off by default for long runs. Turning it off lets
    // go of the lines kept so far, so a long run's memory stays flat.
    void keep(bool k) {
        keep_ = k;
        if (!k) std::vector<Line>().swap(lines_);
    }
    struct Line {
        long long frame;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }

private:
    std::vector<Line> lines_;
    std::FILE* echo_ = nullptr;
    bool keep_ = false;
};

}  // namespace eng
