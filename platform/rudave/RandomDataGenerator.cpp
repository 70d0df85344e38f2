/*
 * Both draws come from one engine guarded by one lock.
 */
#include "platform/rudave/RandomDataGenerator.h"

void RandomDataGenerator::Seed(std::uint64_t seed) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_engine.seed(seed);
}

double RandomDataGenerator::Random() {
    const std::lock_guard<std::mutex> hold(m_lock);
    // The top 53 bits over 2^53 - 1: both ends can occur.
    return static_cast<double>(m_engine() >> 11) / static_cast<double>((std::uint64_t{1} << 53) - 1);
}

double RandomDataGenerator::BiPolarRandom() {
    // Takes no lock itself, because Random locks the non-recursive mutex. 0 maps to -1, 0.5 to 0.
    return 2.0 * Random() - 1.0;
}
