#include "geometry/iges/ParameterDelimiter.h"

#include <atomic>

namespace Geometry::IGS {

namespace {

// Atomic so that a read on a second thread is a wrong delimiter at worst, never a data race.
std::atomic<char> g_delimiter{','};

} // namespace

char parameterDelimiter() {
    return g_delimiter.load(std::memory_order_relaxed);
}

void setParameterDelimiter(char delimiter) {
    g_delimiter.store(delimiter, std::memory_order_relaxed);
}

} // namespace Geometry::IGS
