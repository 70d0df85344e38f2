// An LPT part as JSON Lines: the part, then depth first each ply ("path" gives the ply's index at
// every level, "0.1" the second child of the first top-level ply) and its points.
#pragma once

#include <istream>
#include <string>
#include <vector>

class LPTPart;
class LPTPly;

namespace LptFilesTool {

// {"kind":"part",...}, then per ply {"kind":"ply","path","name","points"} followed by its
// {"kind":"point","ply","number","name","position","normal"} lines.
std::vector<std::string> PartLines(const LPTPart& part);

// The path of a top-level ply, "0", "1", ...
std::string TopPath(std::size_t index);

// Builds the part from such lines (blank lines are skipped). Throws std::runtime_error with the
// line number and the reason for a line it cannot take.
void ReadPartLines(std::istream& in, LPTPart& part);

} // namespace LptFilesTool
