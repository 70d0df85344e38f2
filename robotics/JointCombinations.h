// Combinations of joint hypotheses: one hypothesis index per joint, entry k for robot segment k + 1.
// They are numbered in one enumeration, the first joint varying slowest, so that a range of numbers
// is a share of the search that can be decoded as it goes.
#pragma once

#include "platform/rudave/TVXObArray.h"
#include "robotics/JointHypothesis.h"

#include <cstdint>
#include <vector>

class Manipulator;

namespace JointCombinations {

// Searches over more joints are not made: 8^9 combinations already take hours.
inline constexpr std::size_t kMaxJoints = 9;

// hypothesisCount to the power jointCount; 0 for no joints or more than kMaxJoints.
std::int64_t Count(std::size_t hypothesisCount, std::size_t jointCount);
// The combination numbered index (index below Count).
void Decode(std::int64_t index, std::size_t hypothesisCount, std::vector<int>& combination);
// Applies every entry to its segment's joint; an index naming no hypothesis or a segment beyond the
// chain raises CInvalidArgException.
void Apply(Manipulator& manipulator, const TVXObArray<JointHypothesis>& hypotheses,
           const std::vector<int>& combination);

} // namespace JointCombinations
