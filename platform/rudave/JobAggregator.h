// A pool of jobs, each run on a thread of its own. The aggregator owns its jobs; a run returns once
// every job's Run has returned. Jobs end by StopNow or by running out of work, never by a timer.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/rudave/TVXObArray.h"

class TVXProgress;

class Job : public CObject {
    DECLARE_DYNAMIC(Job)

public:
    virtual void Run() = 0;
    // Thread-safe: a progress report of this job to the aggregator's status window.
    void sendJobProgress(int total, int position, const CString& text);

    int jobIndex = -1; // the position in the aggregator, set when added
};

class JobTrackedByAggregator : public Job {
    DECLARE_DYNAMIC(JobTrackedByAggregator)

public:
    virtual CString getJobName() const;
};

class JobAggregator {
public:
    using ProgressCallback = void (*)();

    // Deletes every job.
    void Reset() { m_jobs.RemoveAll(); }
    // Takes ownership.
    void AddJob(JobTrackedByAggregator* job);
    std::size_t GetSize() const { return m_jobs.GetSize(); }
    JobTrackedByAggregator* GetAt(std::size_t i) const { return m_jobs.GetAt(i); }
    auto begin() const { return m_jobs.begin(); }
    auto end() const { return m_jobs.end(); }

    // Opens the status window with the title; opening clears StopNow.
    void PopStatusDialog(const CString& title, bool modal);
    // Runs every job's Run on a thread of its own and returns when all have returned. An exception
    // that left a Run sets StopNow, so that the other jobs end, and is rethrown here after every job
    // has returned (the first job's first). The
    // priority, progress window and callback are accepted for the callers; threads keep the
    // process's priority.
    void RunJobsAndWaitTillComplete(int flags, int priority, TVXProgress* progress = nullptr,
                                    ProgressCallback callback = nullptr);

private:
    TVXObArray<JobTrackedByAggregator> m_jobs;
};
