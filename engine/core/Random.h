// The one seedable random generator (a small PCG), the same on every platform and library.
#pragma once

#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    // An integer from lo to hi - 1, each equally likely; lo when hi <= lo.
    int range(int lo, int hiExclusive);
    // A real from 0 (included) to 1 (excluded).
    double value();

private:
    uint32_t next();
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace eng
