// The angles file: UTF-8 lines "NAME<TAB>PHI<TAB>THETA" of measured device angles (degrees); blank
// lines and lines starting with '#' are skipped.
#pragma once

#include "projector/tracking/CPoint.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CalibrateTool {

struct AngleLine {
    std::string name; // UTF-8
    double phi;
    double theta;
};

// Every line of text; on a bad line nothing, with error naming the line.
std::optional<std::vector<AngleLine>> ParseAngles(std::string_view text, std::string& error);

// "NAME\tPHI\tTHETA\n" with 17 significant digits.
std::string FormatAngleLine(const AngleLine& line);

// The tracking record of a target found at the angles (status on target, valid, finished), each angle
// as the nearest 1/256 of a word within the word range.
Quorix::Device::Projector::Tracking::CPoint FoundRecord(double phi, double theta);

} // namespace CalibrateTool
