/*
 * Treats a combination as a number written in base hypothesisCount, one digit per joint. Count
 * gives the size of the range, Decode turns a number into its digits, and Apply writes the
 * hypotheses they select into the manipulator's joints.
 */
#include "robotics/JointCombinations.h"

#include "platform/mfc/CException.h"
#include "robotics/Manipulator.h"

namespace JointCombinations {

std::int64_t Count(std::size_t hypothesisCount, std::size_t jointCount) {
    if (jointCount == 0 || jointCount > kMaxJoints) {
        return 0;
    }
    std::int64_t total = 1;
    for (std::size_t k = 0; k < jointCount; ++k) {
        total *= static_cast<std::int64_t>(hypothesisCount);
    }
    return total;
}

void Decode(std::int64_t index, std::size_t hypothesisCount, std::vector<int>& combination) {
    const auto base = static_cast<std::int64_t>(hypothesisCount);
    // The last digit comes out first: with 8 hypotheses and 6 entries, index 10 gives 10 % 8 = 2,
    // then 1, hence {0, 0, 0, 0, 1, 2}.
    for (std::size_t k = combination.size(); k-- > 0;) {
        combination[k] = static_cast<int>(index % base);
        index /= base;
    }
}

void Apply(Manipulator& manipulator, const TVXObArray<JointHypothesis>& hypotheses,
           const std::vector<int>& combination) {
    for (std::size_t k = 0; k < combination.size(); ++k) {
        const int index = combination[k];
        // Checked entry by entry, so the joints before a bad entry have already been changed when
        // the exception leaves.
        if (index < 0 || static_cast<std::size_t>(index) >= hypotheses.GetSize() ||
            k + 1 >= manipulator.segments.GetSize()) {
            AfxThrowInvalidArgException("joint hypothesis or segment out of range");
        }
        ApplyJointDiscoveryHypothesis(manipulator.segments[k + 1]->joint,
                                      *hypotheses[static_cast<std::size_t>(index)]);
    }
}

} // namespace JointCombinations
