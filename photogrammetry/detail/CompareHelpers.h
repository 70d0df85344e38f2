// What the comparisons share: label equality, saturated int differences and matrix differences.
#pragma once

#include "platform/vurav/ZMatrix.h"

#include <span>
#include <string>

namespace Kelvo::Detail {

// Same length and equal characters after upper-casing by the ctype facet of the global locale.
bool LabelsEqual(const std::string& a, const std::string& b);

// a - b, saturated to the int range.
int SaturatedDifference(int a, int b);

// The n x n differences a - b row by row into out (n * n values); NaN where either matrix lacks the entry.
void MatrixDifferences(const ZMatrix& a, const ZMatrix& b, int n, std::span<double> out);

} // namespace Kelvo::Detail
