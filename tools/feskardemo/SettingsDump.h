// Feskar's settings archive ("OV_LPT_Settings.bin") read by the program's own classes and printed
// as one JSON object.
#pragma once

#include <string>

namespace feskardemo {

// The JSON object of the archive at `path`; empty with the reason when it does not load.
std::string SettingsJson(const std::string& path, std::string& error);

} // namespace feskardemo
