/*
 * Searches for a better calibration by running many solves from random starting values in
 * parallel. InitiateProcess gives each job its own copy of the calibration, waits while the jobs
 * loop in Run until the shared StopNow flag is set, then merges their figures. The jobs share no
 * results while running, so the merge needs no lock.
 */
#include "robotics/KickoutResolver.h"

#include "platform/rudave/MonitorDuration.h"
#include "platform/rudave/StopNow.h"
#include "platform/win32/WinBase.h"

#include <algorithm>
#include <memory>

void KickoutResolverJob::Run() {
    bestRms = 1000000.0;
    count = 0;
    worstRms = 0.0;
    rmsSum = 0.0;
    int sinceReport = 0;
    int position = 0;
    while (!StopNow) {
        calibration.RunCalibration(false, false);
        const double rms = calibration.positionRms;
        ++count;
        rmsSum += rms;
        // The model is copied before the perturbation below changes the starting values for the
        // next run. On a tie the earlier model stays.
        if (rms < bestRms) {
            bestRms = rms;
            bestManipulator = *calibration.manipulator;
        }
        worstRms = std::max(worstRms, rms);
        calibration.PerturbCalibrationVariables(lengthRange, angleRange);
        ++sinceReport;
        ++position;
        if (sinceReport > 3) {
            CString text;
            text.Format("%d, RMS: Best %.3f, Avg %.3f, Worst %.3f", count, bestRms, rmsSum / count, worstRms);
            sendJobProgress(100, position, text);
            sinceReport = 0;
        }
        if (position > 100) {
            position = 0;
        }
    }
}

KickoutResolver::KickoutResolver() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    processorCount = std::max(1, static_cast<int>(info.dwNumberOfProcessors));
}

void KickoutResolver::InitiateProcess() {
    const MonitorDuration duration("KickoutResolver", false);
    JobAggregator jobs;
    for (int j = 0; j < std::max(1, processorCount); ++j) {
        auto job = std::make_unique<KickoutResolverJob>();
        job->calibration = calibration;
        job->lengthRange = lengthRange;
        job->angleRange = angleRange;
        // Must follow the calibration copy, which carries solverFlag over as well.
        job->calibration.solverFlag = false;
        jobs.AddJob(job.release());
    }
    // Cleared before the window opens, so that an abort given in the window is not lost.
    StopNow = false;
    jobs.PopStatusDialog("Running Calibration from random starting conditions...", false);
    jobs.RunJobsAndWaitTillComplete(0, 2);

    bestRms = 1000000.0;
    worstRms = 0.0;
    // Stays empty if no job beats the starting 1000000.
    bestManipulator.Clear();
    runCount = 0;
    double sum = 0.0;
    for (JobTrackedByAggregator* tracked : jobs) {
        const auto& job = static_cast<const KickoutResolverJob&>(*tracked);
        if (bestRms > job.bestRms) {
            bestRms = job.bestRms;
            bestManipulator = job.bestManipulator;
        }
        worstRms = std::max(worstRms, job.worstRms);
        runCount += job.count;
        sum += job.rmsSum;
    }
    // Weighted by runs: 2 runs summing to 0.6 and 8 summing to 1.6 give 2.2 / 10 = 0.22, not the
    // 0.25 of averaging two averages.
    averageRms = runCount != 0 ? sum / runCount : 0.0;
    processSeconds = duration.GetElapsedSeconds();
}
