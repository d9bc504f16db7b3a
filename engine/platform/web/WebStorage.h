// The browser's local storage as a byte store: what the preference store keeps on the web. Writes
// are synchronous, so a commit is stored before the frame that made it ends and closing the tab
// loses nothing. Values are any bytes (kept one byte per character, so nothing is re-encoded).
#pragma once

#include <optional>
#include <string>

namespace eng::web {

// The value at `key`; nullopt when absent or when storage is unavailable (private mode, blocked).
std::optional<std::string> storageRead(const std::string& key);
// Stores `bytes` at `key`; false when the browser refuses (quota, storage disabled).
bool storageWrite(const std::string& key, const std::string& bytes);
// Removes `key`; false when storage is unavailable.
bool storageRemove(const std::string& key);

}  // namespace eng::web
