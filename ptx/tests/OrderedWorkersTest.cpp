/*
 * Checks that a pool hands jobs back in the order pushed, whatever order they finish in. Push
 * gives a job away, Pop takes the oldest one back or rethrows what its work threw, and InFlight
 * counts the jobs in between. The same rules are tested with no workers at all.
 */
#include "ptx/OrderedWorkers.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tvx::test {
namespace {

struct Job {
    int number = 0;
    int result = 0;
};

std::unique_ptr<Job> MakeJob(int number) {
    auto job = std::make_unique<Job>();
    job->number = number;
    return job;
}

TEST(OrderedWorkers, JobsComeBackInTheOrderPushed) {
    for (const unsigned workers : {0u, 1u, 3u}) {
        SCOPED_TRACE(workers);
        OrderedWorkers<Job> pool(workers, [](Job& job) { job.result = job.number * 10; });
        std::vector<int> results;
        for (int i = 0; i < 100; ++i) {
            pool.Push(MakeJob(i));
            // From the fifth push on, each push is followed by a Pop, so 96 results come back here
            // and the last 4 in the loop below.
            if (pool.InFlight() == 5) {
                results.push_back(pool.Pop()->result);
            }
        }
        while (pool.InFlight() > 0) {
            results.push_back(pool.Pop()->result);
        }
        ASSERT_EQ(results.size(), 100u);
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(results[static_cast<std::size_t>(i)], i * 10);
        }
    }
}

// The first job cannot finish before the second has: the second is done first, yet comes back
// after the first.
TEST(OrderedWorkers, ALaterJobDoneFirstWaitsForTheEarlierOne) {
    // Declared before the pool so that they outlive it, as the work uses them by reference.
    std::promise<void> secondDone;
    std::shared_future<void> second = secondDone.get_future().share();
    // Two workers are needed: with one, job 0 would wait for job 1 for ever.
    OrderedWorkers<Job> pool(2, [&](Job& job) {
        if (job.number == 0) {
            second.wait();
        } else {
            secondDone.set_value();
        }
        job.result = job.number + 1;
    });
    pool.Push(MakeJob(0));
    pool.Push(MakeJob(1));
    EXPECT_EQ(pool.Pop()->result, 1);
    EXPECT_EQ(pool.Pop()->result, 2);
}

TEST(OrderedWorkers, WhatAJobThrowsComesBackWithIt) {
    for (const unsigned workers : {0u, 2u}) {
        SCOPED_TRACE(workers);
        const auto work = [](Job& job) {
            if (job.number == 1) {
                throw std::runtime_error("job 1");
            }
        };
        OrderedWorkers<Job> pool(workers, work);
        pool.Push(MakeJob(0));
        // Pushing the job that throws must not throw, even without workers; the exception belongs
        // to its Pop.
        pool.Push(MakeJob(1));
        EXPECT_EQ(pool.Pop()->number, 0);
        EXPECT_THROW(pool.Pop(), std::runtime_error);
    }
}

// Destroying the pool with jobs pushed and not taken back stops the workers and drops the jobs.
TEST(OrderedWorkers, StopsWithJobsInFlight) {
    OrderedWorkers<Job> pool(3, [](Job& job) { job.result = 1; });
    for (int i = 0; i < 50; ++i) {
        pool.Push(MakeJob(i));
    }
    // Finished jobs count until they are popped, so this is 50 however far the workers are.
    EXPECT_EQ(pool.InFlight(), 50u);
}

} // namespace
} // namespace tvx::test
