// The names of the gateway's coded values, each indexed by the value it names.
#pragma once

#include <array>
#include <string_view>

namespace Quorix::Gateway {

// The UDP port indices 0..8.
inline constexpr std::array<std::string_view, 9> kUdpPortLabels = {"SD",    "SCD",    "SDC",   "SCDC", "SDCA",
                                                                   "SCDCA", "Config", "Write", "Recv"};
// The operation modes (parameter 102).
inline constexpr std::array<std::string_view, 6> kOperationModeLabels = {
    "UDP M31", "UDP M288", "TCP/IP Quo16", "ASCII converter", "Varek converter", "HQN encoder"};
// The trigger modes (parameter 906) and sources (parameter 1011).
inline constexpr std::array<std::string_view, 3> kTriggerModeLabels = {"Slave", "Master", "OFF"};
inline constexpr std::array<std::string_view, 2> kTriggerSourceLabels = {"Timer", "First bus"};

} // namespace Quorix::Gateway
