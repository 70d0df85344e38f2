// The templates of the gateway module's dialogs (gateway/Gandor.rc) and the ids of their controls.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Gateway::Ethernet {

inline constexpr WORD kAccessTemplate = 322;
inline constexpr WORD kDeviceTemplate = 323;
inline constexpr WORD kEthernetTemplate = 325;
inline constexpr WORD kPortsTemplate = 326;
inline constexpr WORD kQuorixTemplate = 327;

namespace AccessIds {
inline constexpr int kAdapters = 1041;
inline constexpr int kGateways = 1042;
inline constexpr int kUser = 1101;
inline constexpr int kPassword = 1102;
inline constexpr int kOpen = 1;
} // namespace AccessIds

namespace DeviceIds {
inline constexpr int kMac = 1101;
inline constexpr int kName = 1102;
inline constexpr int kMode = 1041;
inline constexpr int kSerial = 1103;
inline constexpr int kFirmware = 1104;
inline constexpr int kUser = 1105;
inline constexpr int kPassword = 1106;
inline constexpr int kTemperature = 1107;
inline constexpr int kReboot = 1052;
inline constexpr int kDefault = 1053;
} // namespace DeviceIds

namespace EthernetIds {
// In the order the page writes them: device IP, host IP, netmask, DNS 1, DNS 2, default gateway.
inline constexpr int kDeviceIp = 1071;
inline constexpr int kHostIp = 1072;
inline constexpr int kNetmask = 1073;
inline constexpr int kDns1 = 1074;
inline constexpr int kDns2 = 1075;
inline constexpr int kDefaultGateway = 1076;
inline constexpr int kDhcpTimeout = 1101;
inline constexpr int kDhcpActive = 1051;
inline constexpr int kHostName = 1102;
} // namespace EthernetIds

namespace PortIds {
inline constexpr int kTcp[2] = {1101, 1102};
// UDP port index i of the first bus is kFirstUdp[0] + i, of the second kFirstUdp[1] + i.
inline constexpr int kFirstUdp[2] = {1103, 1112};
} // namespace PortIds

namespace QuorixIds {
inline constexpr int kBaud[2] = {1041, 1042};
inline constexpr int kMaster[2] = {1051, 1052};
inline constexpr int kFirstAddress[2] = {1101, 1102};
inline constexpr int kLastAddress[2] = {1103, 1104};
inline constexpr int kTimer[2] = {1105, 1107};
inline constexpr int kCycles[2] = {1106, 1108};
inline constexpr int kDataLength[2] = {1109, 1110};
inline constexpr int kTermination = 1053;
inline constexpr int kTriggerMode = 1043;
inline constexpr int kTriggerSource = 1044;
inline constexpr int kFalling = 1002;
inline constexpr int kRs485 = 1003;
inline constexpr int kInterfaceActive = 1004;
} // namespace QuorixIds

} // namespace Quorix::Gateway::Ethernet
