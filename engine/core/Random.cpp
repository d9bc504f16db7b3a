/*
 * Advances a 64-bit state and scrambles its previous value into 32 bits; range and value draw from
 * that one sequence, so their call order affects later results.
 */
#include "engine/core/Random.h"

namespace eng {

void Random::reseed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the state to run through its full period.
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += seed + 0x853c49e6748fea9bULL;
    next();
}

uint32_t Random::next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the shift at 0 when rot is 0; shifting by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For a span of 10 the limit is 4294967290, so the top six draws are retried.
    uint64_t x;
    do {
        x = next();
    } while (x >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(x % span));
}

double Random::value() { return next() / 4294967296.0; }

}  // namespace eng
