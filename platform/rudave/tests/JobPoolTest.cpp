/*
 * Runs jobs on threads of their own through the aggregator and reads the outcome from the jobs and
 * the progress journal. Jobs report each step, an abort hook may answer a report with a request to
 * stop, and the global StopNow carries that request to the loops of the jobs. Opening a new status
 * window clears the flag. The journal, its echo and StopNow are shared by the whole process, which
 * is why the cases open a window or clear the journal before they count reports.
 */
#include "platform/rudave/JobAggregator.h"
#include "platform/rudave/ProgressJournal.h"
#include "platform/rudave/RandomDataGenerator.h"
#include "platform/rudave/StopNow.h"
#include "platform/rudave/TVXProgress.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>

namespace tvx::test {
namespace {

// Counts up to its limit, reporting every step; stops early on StopNow.
class CountingJob : public JobTrackedByAggregator {
public:
    explicit CountingJob(int limit) : m_limit(limit) {}
    void Run() override {
        // Kept so that the test can tell afterwards which thread did the work.
        thread = std::this_thread::get_id();
        while (count < m_limit && !StopNow) {
            ++count;
            sendJobProgress(m_limit, count, "step");
        }
    }
    int count = 0;
    std::thread::id thread;

private:
    int m_limit;
};

// Runs until StopNow.
class EndlessJob : public JobTrackedByAggregator {
public:
    void Run() override {
        // The flag is the only way out, so a case that fails to raise it hangs instead of failing.
        while (!StopNow) {
            ++count;
            // The remainder keeps the position below the reported total of 100, however long the
            // job runs.
            sendJobProgress(100, count % 100, "again");
        }
    }
    long count = 0;
};

// Throws before it reports anything, so an exception is all the aggregator gets from it.
class FailingJob : public JobTrackedByAggregator {
public:
    void Run() override { throw std::invalid_argument("no chain"); }
};

// Switches the journal's echo off for the length of a case and on again afterwards, also when the
// case fails.
class JobPool : public ::testing::Test {
protected:
    void SetUp() override { ProgressJournal::Instance().SetEcho(false); }
    void TearDown() override { ProgressJournal::Instance().SetEcho(true); }
};

TEST_F(JobPool, EveryJobRunsOnAThreadOfItsOwnAndReportsWithItsIndex) {
    // A null hook for this scope: no callback asks for a stop, so the jobs reach their limits.
    const ScopedProgressAbortHook quiet(nullptr);
    JobAggregator jobs;
    for (int i = 0; i < 4; ++i) {
        jobs.AddJob(new CountingJob(10 + i));
    }
    jobs.PopStatusDialog("Counting", false);
    jobs.RunJobsAndWaitTillComplete(0, 2);
    std::set<std::thread::id> threads;
    int expected = 10;
    for (JobTrackedByAggregator* job : jobs) {
        const auto* counting = static_cast<CountingJob*>(job);
        // The jobs are walked in the order they were added, so the counts must be 10, 11, 12 and
        // 13.
        EXPECT_EQ(counting->count, expected++);
        EXPECT_NE(counting->thread, std::this_thread::get_id());
        threads.insert(counting->thread);
    }
    EXPECT_EQ(threads.size(), 4u);
    const std::vector<ProgressReport> reports = ProgressJournal::Instance().Reports();
    // One title and 46 steps, 47 reports in all: none may get lost between the threads.
    ASSERT_EQ(reports.size(), 1u + 10 + 11 + 12 + 13);
    EXPECT_EQ(reports[0].kind, ProgressReport::Kind::title);
    EXPECT_EQ(reports[0].text, "Counting");
    // Reports of different jobs may interleave in any order, so only one job is followed. Index 3
    // is the fourth job, whose positions must run from 1 to 13 without a gap.
    int lastOfJob3 = 0;
    for (const ProgressReport& r : reports) {
        if (r.job == 3) {
            EXPECT_EQ(r.total, 13);
            EXPECT_EQ(r.position, lastOfJob3 + 1); // in order within a job
            lastOfJob3 = r.position;
        }
    }
    EXPECT_EQ(lastOfJob3, 13);
    // CountingJob sets no name, so the default one, that of the base class, comes back.
    EXPECT_EQ(jobs.GetAt(2)->getJobName(), CString("JobTrackedByAggregator"));
    jobs.Reset();
    EXPECT_EQ(jobs.GetSize(), 0u);
}

TEST_F(JobPool, TheAbortHookEndsEndlessJobsAndTheNextWindowClearsTheFlag) {
    // The hook asks for a stop once its count reaches 50; without it the three jobs would run
    // forever.
    const ScopedProgressAbortHook hook([](const ProgressReport&, std::size_t count) { return count >= 50; });
    JobAggregator jobs;
    for (int i = 0; i < 3; ++i) {
        jobs.AddJob(new EndlessJob);
    }
    jobs.PopStatusDialog("Forever", false);
    jobs.RunJobsAndWaitTillComplete(0, 2);
    EXPECT_TRUE(StopNow);
    long total = 0;
    for (JobTrackedByAggregator* job : jobs) {
        total += static_cast<EndlessJob*>(job)->count;
    }
    // Only a lower bound holds, since jobs may take further steps before they see the flag.
    EXPECT_GE(total, 50);
    jobs.PopStatusDialog("Again", false);
    EXPECT_FALSE(StopNow);
    // Raised by hand to show that a TVXProgress window clears the flag just as the aggregator's
    // dialog does.
    StopNow = true;
    TVXProgress progress;
    progress.Create("Single thread");
    EXPECT_FALSE(StopNow);
    progress.SetMsg("working");
    const std::vector<ProgressReport> reports = ProgressJournal::Instance().Reports();
    EXPECT_EQ(reports.back().kind, ProgressReport::Kind::message);
    EXPECT_EQ(reports.back().text, "working");
}

TEST_F(JobPool, AnExceptionOfARunStopsTheOthersAndIsRethrownAfterEveryJobReturned) {
    const ScopedProgressAbortHook quiet(nullptr);
    JobAggregator jobs;
    jobs.AddJob(new EndlessJob);
    jobs.AddJob(new FailingJob);
    jobs.AddJob(new EndlessJob);
    jobs.PopStatusDialog("Failing", false);
    // The endless jobs on both sides end only if the exception raises StopNow. The exception must
    // then reach the calling thread with its own type.
    EXPECT_THROW(jobs.RunJobsAndWaitTillComplete(0, 2), std::invalid_argument);
    EXPECT_TRUE(StopNow);
}

TEST_F(JobPool, TheJournalKeepsTheLatestReports) {
    const ScopedProgressAbortHook quiet(nullptr);
    ProgressJournal& journal = ProgressJournal::Instance();
    // Runs one time more than the journal holds. Position 0 is pushed out and the oldest report
    // left is 1.
    for (std::size_t i = 0; i <= ProgressJournal::kKeptReports; ++i) {
        journal.Record({ProgressReport::Kind::progress, 0, 0, static_cast<int>(i), "r"});
    }
    const std::vector<ProgressReport> reports = journal.Reports();
    ASSERT_EQ(reports.size(), ProgressJournal::kKeptReports);
    EXPECT_EQ(reports.front().position, 1);
    journal.Clear();
}

TEST_F(JobPool, TheRandomGeneratorServesThreadsOneDrawAtATime) {
    RandomDataGenerator shared;
    RandomDataGenerator alone;
    std::multiset<double> drawn;
    // Each thread fills a vector of its own, so the generator is the only thing they share.
    std::vector<std::vector<double>> perThread(4);
    {
        // The threads are joined when this block ends, so the vectors are complete before they are
        // read below.
        std::vector<std::jthread> threads;
        for (auto& values : perThread) {
            threads.emplace_back([&shared, &values] {
                for (int i = 0; i < 500; ++i) {
                    values.push_back(shared.Random());
                }
            });
        }
    }
    for (const auto& values : perThread) {
        drawn.insert(values.begin(), values.end());
    }
    // Which thread gets which draw is left to chance, so the 4 * 500 = 2000 values are compared
    // without order but with their number of occurrences.
    std::multiset<double> expected;
    for (int i = 0; i < 2000; ++i) {
        expected.insert(alone.Random());
    }
    EXPECT_EQ(drawn, expected); // the same draws, none lost or repeated
}

} // namespace
} // namespace tvx::test
