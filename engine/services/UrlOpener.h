// Opens a web page with the system's URL opener, for window builds. The opener program is started
// directly with an argument list (posix_spawnp, never through a shell), and only for addresses
// given up front: plain https addresses with a bare host name and a simple path, so a changed
// address can never turn into a different command or page.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace eng {

class UrlOpener {
public:
    // `allowed`: the only addresses open() accepts (others in them that are not plain https are
    // dropped); `program`: the opener, looked up on PATH.
    explicit UrlOpener(const std::vector<std::string>& allowed, std::string program = "xdg-open");
    // Starts `program url` and waits for it; true when it ran and exited with status 0.
    bool open(const std::string& url) const;
    // True for "https://" + a bare DNS name + a path of letters, digits and "/._-=?&".
    static bool plainHttps(const std::string& url);

private:
    std::set<std::string> allowed_;
    std::string program_;
};

}  // namespace eng
