/*
 * Runs each job on a thread of its own, waits for all of them and passes on a failure. AddJob sets
 * the index that a job's progress reports carry, and PopStatusDialog clears StopNow, so both
 * belong before the run.
 */
#include "platform/rudave/JobAggregator.h"

#include "platform/rudave/ProgressJournal.h"
#include "platform/rudave/StopNow.h"

#include <exception>
#include <thread>
#include <vector>

IMPLEMENT_DYNAMIC(Job, CObject)
IMPLEMENT_DYNAMIC(JobTrackedByAggregator, Job)

void Job::sendJobProgress(int total, int position, const CString& text) {
    tvx::ProgressJournal::Instance().Record(
        {tvx::ProgressReport::Kind::progress, jobIndex, total, position, text.GetString()});
}

CString JobTrackedByAggregator::getJobName() const {
    return GetRuntimeClass()->m_lpszClassName;
}

void JobAggregator::AddJob(JobTrackedByAggregator* job) {
    job->jobIndex = static_cast<int>(m_jobs.Add(job));
}

void JobAggregator::PopStatusDialog(const CString& title, bool) {
    StopNow = false;
    // The index -1 marks a report that belongs to no single job.
    tvx::ProgressJournal::Instance().Record({tvx::ProgressReport::Kind::title, -1, 0, 0, title.GetString()});
}

void JobAggregator::RunJobsAndWaitTillComplete(int, int, TVXProgress*, ProgressCallback) {
    // One slot per job, sized before the threads start, so the references stay valid and no two
    // threads write the same slot.
    std::vector<std::exception_ptr> failures(m_jobs.GetSize());
    {
        // The jthreads join when this block closes, so the failures are read only after the last
        // write.
        std::vector<std::jthread> threads;
        threads.reserve(m_jobs.GetSize());
        for (std::size_t i = 0; i < m_jobs.GetSize(); ++i) {
            threads.emplace_back([job = m_jobs.GetAt(i), &failure = failures[i]] {
                // An exception leaving a thread's function would end the process through
                // std::terminate.
                try {
                    job->Run();
                } catch (...) {
                    failure = std::current_exception();
                    StopNow = true; // the others end too, so that the failure can be reported
                }
            });
        }
    } // every thread joined
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}
