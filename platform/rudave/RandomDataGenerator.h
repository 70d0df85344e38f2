// A random-number generator that several threads may call: each call takes its lock, so draws never
// overlap. A new generator starts from a fixed seed, so runs repeat unless reseeded.
#pragma once

#include <cstdint>
#include <mutex>
#include <random>

class RandomDataGenerator {
public:
    static constexpr std::uint64_t kDefaultSeed = 5489u;

    void Seed(std::uint64_t seed);
    // Uniform in [0, 1].
    double Random();
    // Uniform in [-1, 1].
    double BiPolarRandom();

private:
    std::mutex m_lock;
    std::mt19937_64 m_engine{kDefaultSeed};
};
