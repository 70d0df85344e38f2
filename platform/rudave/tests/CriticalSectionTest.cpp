#include "platform/rudave/CriticalSectionWrapper.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Threads that add under the lock never lose an addition (ThreadSanitizer sees the order too).
TEST(CriticalSectionLock, GuardsSharedStateAcrossThreads) {
    CriticalSectionWrapper section;
    long total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                const CriticalSectionLock lock(&section);
                const CriticalSectionLock again(&section);
                ++total;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(total, 4000);
}

} // namespace
