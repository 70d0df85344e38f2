// The scenarios feskar-demo plays once the host has seen the interface-ready signal. A scenario
// holds one step a line: the steps of the simulated host's script (sim/orvalishost/HostScript.h)
// and the Operator's own:
//   operator-expect TEXT   waits until the Operator received the request TEXT (password shown as ***)
//   operator-send TEXT     the Operator sends the line TEXT of its own
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include <string>

namespace feskardemo {

// Sign-on, "Set Part Name Wing", a projection of three point lists, "Next", "Cross" twice, a
// calibration of T1 with A, B and C, the Operator's "LaserAlignmentChanged", the host closes.
std::string OnlineScenario();
// Sign-on, "Set Part Name Wing" and the projection, then the host closes.
std::string OfflineScenario();

} // namespace feskardemo
