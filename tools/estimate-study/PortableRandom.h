#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace tarvio::estimate::study {

/// Random numbers that are the same on every platform for a seed: the 64-bit Mersenne twister
/// (its output is fixed by the C++ standard) with uniform and normal deviates made here, not
/// by the standard library's distributions, whose algorithms differ between libraries.
class PortableRandom {
public:
    explicit PortableRandom(std::uint64_t seed) : engine_(seed) {}

    /// Uniform in [0, 1), from the top 53 bits of one output.
    double Uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

    /// Uniform in [low, high).
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }

    /// Standard normal, by the Box-Muller transform (each pair of uniforms gives two deviates).
    double Normal()
    {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        const double u1 = 1.0 - Uniform(); // (0, 1]: the logarithm stays finite
        const double u2 = Uniform();
        const double radius = std::sqrt(-2.0 * std::log(u1));
        const double angle = 2.0 * std::numbers::pi * u2;
        spare_ = radius * std::sin(angle);
        hasSpare_ = true;
        return radius * std::cos(angle);
    }

private:
    std::mt19937_64 engine_;
    double spare_ = 0;
    bool hasSpare_ = false;
};

} // namespace tarvio::estimate::study
