// The perform dialog's calibration run and its trackings: which row the run tracks next, how many
// trackings it started for it, and which row a running tracking belongs to. A tracking's result is
// stored into the row selected when the tracking started, whatever is selected when it arrives;
// within a run the k-th result of a row is averaged with the k − 1 before it.
#pragma once

namespace Quorix::Device::Projector::Calibration {

class CalibrationRun {
public:
    bool Active() const { return m_active; }
    // Starts a run from its first row, or ends it.
    void Toggle();
    void Start();

    // The row the run tracks next.
    unsigned Target() const { return m_target; }
    // A run tracking of the target row started; after `perTarget` of them the run moves on.
    void RunTrackingStarted(unsigned perTarget);

    // A tracking (of the run or of the user) started for this row.
    void TrackingStarted(int row);
    // The row the running tracking belongs to, -1 for none.
    int TrackedRow() const { return m_trackedRow; }

    // The angle to store for a tracked angle: in a run the mean of the row's results so far, else the
    // tracked angle itself.
    double Averaged(double stored, double tracked) const;

private:
    bool m_active = false;
    unsigned m_target = 0;
    unsigned m_count = 0;
    int m_trackedRow = -1;
    int m_countedRow = -1; // the row whose results k counts
    unsigned m_k = 0;
};

} // namespace Quorix::Device::Projector::Calibration
