// The gateway the tests talk to: one Ethernet adapter (id 1) with one gateway at 192.168.0.100 that
// holds every parameter of the interface, a baud table of three entries and one port.
#pragma once

#include "sim/gateway/Scenario.h"

#include <string>

namespace Quorix::Gateway::Testing {

inline constexpr DWORD kGatewayAddress = 0xC0A80064;

inline Sim::Gateway::StoredParameter Bytes(std::vector<BYTE> bytes) {
    return {std::move(bytes), false};
}

// Stores the characters without a closing zero, so "GW1" becomes three bytes. The flag is true
// here and false in Bytes, which tells text from raw values.
inline Sim::Gateway::StoredParameter Text(const std::string& text) {
    return {std::vector<BYTE>(text.begin(), text.end()), true};
}

// Builds from the inside out, because gateway is copied into adapter and adapter into scenario: a
// change to either after its copy would not reach the result. Each call returns a fresh scenario,
// so a test can alter its own.
inline Sim::Gateway::Scenario HallScenario() {
    Sim::Gateway::GatewaySpec gateway;
    gateway.addressLow = kGatewayAddress;
    gateway.name = u"Hall 3";
    // Numbers of several bytes stand with the highest byte first: 209 is 0x00000BB8, or 3000, and
    // 300 is 0x00002710, or 10000.
    gateway.parameters = {
        {101, Bytes({0x11})},
        {102, Bytes({2})},
        {103, Bytes({2, 13, 'b'})},
        {104, Text("GW1")},
        {200, Bytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55})},
        {201, Bytes({192, 168, 0, 100})},
        {202, Bytes({192, 168, 0, 1})},
        {203, Text("h3")},
        {204, Bytes({192, 168, 0, 254})},
        {205, Bytes({255, 255, 255, 0})},
        {206, Bytes({8, 8, 8, 8})},
        {207, Bytes({1, 1, 1, 1})},
        {208, Bytes({1})},
        {209, Bytes({0x00, 0x00, 0x0B, 0xB8})},
        {210, Bytes({3})},
        {211, Bytes({4})},
        {300, Bytes({0x00, 0x00, 0x27, 0x10})},
        {308, Bytes({0x00, 0x00, 0x27, 0x18})},
        {400, Bytes({0x00, 0x00, 0x4E, 0x20})},
        {500, Bytes({5})},
        {501, Bytes({6})},
        {600, Bytes({1})},
        {601, Bytes({0x00, 0x00, 0x1F, 0x90})},
        {602, Bytes({0})},
        {603, Bytes({0x00, 0x01, 0x00, 0x50})},
        {900, Bytes({1})},
        {901, Bytes({7})},
        {902, Bytes({1})},
        {903, Bytes({30})},
        {904, Bytes({0x00, 0x00, 0x03, 0xE8})},
        {905, Bytes({3})},
        {906, Bytes({1})},
        {907, Bytes({0})},
        {908, Bytes({0x00, 0x00, 0x00, 0x40})},
        {1000, Bytes({0})},
        {1001, Bytes({5})},
        {1002, Bytes({2})},
        {1003, Bytes({31})},
        {1004, Bytes({0x00, 0x00, 0x07, 0xD0})},
        {1005, Bytes({4})},
        {1008, Bytes({0x00, 0x00, 0x00, 0x80})},
        {1009, Bytes({1})},
        {1010, Bytes({0})},
        {1011, Bytes({1})},
        {1600, Bytes({1})},
        {1700, Text("pw")},
        {1701, Text("adm")},
        {1900, Text("SN42")},
        {1901, Text("2.13b")},
        {1902, Text("41C")},
    };
    // Each entry has 24 bytes: ten for the digits of the rate, padded with zeros, then the code in
    // byte 10 and one flag per bus in bytes 11 and 12.
    gateway.baudTable = {
        // "115200", code 7, both buses
        {'1', '1', '5', '2', '0', '0', 0, 0, 0, 0, 7, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // 2^32 does not fit 32 bits
        {'4', '2', '9', '4', '9', '6', '7', '2', '9', '6', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // ten digits and a code that is a digit too: the rate is bytes 0..9 only
        {'1', '2', '0', '0', '0', '0', '0', '0', '0', '0', '9', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    gateway.ports = {1};
    Sim::Gateway::AdapterSpec adapter;
    adapter.idLow = 1;
    adapter.name = u"LAN 1";
    adapter.gateways = {gateway};
    Sim::Gateway::Scenario scenario;
    scenario.adapters = {adapter};
    return scenario;
}

} // namespace Quorix::Gateway::Testing
