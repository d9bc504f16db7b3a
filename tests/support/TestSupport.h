// Helpers shared by the test programs.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Result of running the game binary.
struct ProcessResult {
    int status = -1;          // exit status, or -1 when it did not exit normally
    std::string out, err;
};

// Runs `argv[0]` with the rest of `argv` as its arguments (no shell involved).
ProcessResult runProgram(const std::vector<std::string>& argv);
// Runs the built game binary with these arguments.
ProcessResult runTavernola(const std::vector<std::string>& args);

// A fresh empty folder under the system temp folder, removed by the caller if it likes.
std::string makeTempDir(const std::string& prefix);
// Writes a file (creating nothing else); returns its path.
std::string writeFile(const std::string& path, const std::string& text);
// Reads a whole file ("" when missing).
std::string readFile(const std::string& path);

}  // namespace testing_support
