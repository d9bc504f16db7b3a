// Writing a whole output file (a screenshot, say) so that a failed write is reported and leaves
// nothing half-written behind.
#pragma once

#include <string>
#include <string_view>

namespace eng {

// Writes `bytes` as the file at `path`. A regular file (or a new one) is written beside itself
// under a temporary name and renamed into place once every byte is out, so the old file stays as
// it was and no cut file is left when the disk is full; a device or a pipe at `path` (/dev/stdout,
// /dev/full) is written straight. On failure returns false with `error` set to one line:
// "PATH: cannot be written (REASON)".
bool writeOutputFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace eng
