// How loud a sound is to a listener, and whether a looped sound joins its end to its start
// without a click: the measures of the sound asset tests.
//
// Loudness is the broadcast way (K-weighted, gated): the samples pass a high shelf of +4 dB above
// about 1.7 kHz (the head's effect) and a high-pass at 38 Hz, the mean square is taken over
// blocks of 400 ms every 100 ms, blocks under -70 LUFS are left out, then blocks more than 10 LU
// under the mean of the rest; what remains gives -0.691 + 10 log10(mean square), in LUFS. A sound
// shorter than a block is heard as one block, the silence after it included, as it is heard in play.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace asset_tests {

// One biquad section, direct form I.
struct Section {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The K-weighting's two sections at a sample rate, from their analogue shapes (the 48 kHz
// coefficients of the broadcast measure come out of the same formulas).
inline std::vector<double> kWeighted(const std::vector<double>& x, int rate) {
    const double pi = 3.14159265358979323846;
    double k = std::tan(pi * 1681.974450955533 / rate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    Section shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                  2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(pi * 38.13547087602444 / rate);
    const double q2 = 0.5003270373238773;
    a0 = 1 + k / q2 + k * k;
    Section high{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q2 + k * k) / a0};
    std::vector<double> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = high(shelf(x[i]));
    return y;
}

// Integrated loudness in LUFS (-70 or less: silence).
inline double integratedLoudness(const std::vector<double>& samples, int rate) {
    std::vector<double> y = kWeighted(samples, rate);
    const std::size_t block = static_cast<std::size_t>(0.4 * rate), hop = static_cast<std::size_t>(0.1 * rate);
    if (y.size() < block) y.resize(block, 0.0);
    std::vector<double> power;
    for (std::size_t at = 0; at + block <= y.size(); at += hop) {
        double sum = 0;
        for (std::size_t i = at; i < at + block; ++i) sum += y[i] * y[i];
        power.push_back(sum / block);
    }
    auto lufs = [](double p) { return p > 0 ? -0.691 + 10 * std::log10(p) : -200.0; };
    auto meanAbove = [&](double gate) {
        double sum = 0;
        std::size_t n = 0;
        for (double p : power)
            if (lufs(p) > gate) sum += p, ++n;
        return n ? sum / n : 0.0;
    };
    const double relativeGate = lufs(meanAbove(-70)) - 10;
    return lufs(meanAbove(std::max(-70.0, relativeGate)));
}

// The largest sample value, in full scale.
inline double peakOf(const std::vector<double>& x) {
    double peak = 0;
    for (double s : x) peak = std::max(peak, std::fabs(s));
    return peak;
}

// How a looped sound passes from its last sample to its first.
struct Seam {
    double jump = 0;        // |first - last|
    double largestStep = 0; // the largest sample-to-sample step within 20 ms either side, the seam left out
    double energyRatio = 1; // RMS of the 5 ms across the seam over the louder of the 5 ms either side
    double dipRatio = 1;    // the same over the quieter of them
};

inline Seam seamOf(const std::vector<double>& x, int rate) {
    Seam s;
    const std::size_t n = x.size(), near = static_cast<std::size_t>(0.02 * rate), w = static_cast<std::size_t>(0.005 * rate);
    if (n < 4 * near) return s;
    s.jump = std::fabs(x.front() - x.back());
    for (std::size_t i = 1; i < near; ++i)
        s.largestStep = std::max({s.largestStep, std::fabs(x[i] - x[i - 1]), std::fabs(x[n - i] - x[n - i - 1])});
    // The sound around the seam as one run: the last 7.5 ms, then the first 7.5 ms.
    std::vector<double> run(x.end() - static_cast<std::ptrdiff_t>(3 * w / 2), x.end());
    run.insert(run.end(), x.begin(), x.begin() + static_cast<std::ptrdiff_t>(3 * w / 2));
    auto rms = [&](std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < from + w; ++i) sum += run[i] * run[i];
        return std::sqrt(sum / w);
    };
    const double before = rms(0), across = rms(w), after = rms(2 * w);
    s.energyRatio = across / std::max(std::max(before, after), 1e-9);
    s.dipRatio = across / std::max(std::min(before, after), 1e-9);
    return s;
}

}  // namespace asset_tests
