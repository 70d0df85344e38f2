// The host data the client tool hands to the Operator client, read from small JSON files:
//   projection: {"items":[{"name":"Wing","points":[[x,y,z],...]},...]}
//   calibration: {"tools":[{"name":"T1","points":[{"name":"A","position":[x,y,z]},...]},...]}
// Positions are inches, as the host sends them.
#pragma once

#include <string>

class OVIPProjector;
class OVIPProjectorCAL;

namespace tvx::feskar {

// False with a reason when the file cannot be read or does not have the form above.
bool ReadProjectionFile(const std::string& path, OVIPProjector& packet, std::string& error);
bool ReadCalibrationFile(const std::string& path, OVIPProjectorCAL& packet, std::string& error);

} // namespace tvx::feskar
