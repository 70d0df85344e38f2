/*
 * Sets device state from name and number pairs. SetByName tries plain numbers through member
 * pointers, then checksums by index, then prefixed mainboard fields, and refuses a value that is
 * too large before it writes anything. DefaultMainboard fills the mainboard bytes through the same
 * field table, so defaults and later overrides agree on offset, width and byte order.
 */
#include "sim/projector/DeviceSettings.h"

#include <string>

namespace Sim::Projector {

namespace {

// Ties a name to a pointer to member, so one loop can set any of these fields without a branch for
// each.
struct NumberField {
    const char* name;
    unsigned DeviceSettings::*member;
    // Largest accepted value, inclusive. Only SetByName checks it; code that assigns the member
    // directly is not limited.
    std::uint64_t max;
};

constexpr NumberField numberFields[] = {
    {"firmware", &DeviceSettings::firmware, 0xFFFF},
    {"postUpdateFirmware", &DeviceSettings::postUpdateFirmware, 0xFFFF},
    {"ready", &DeviceSettings::ready, 1},
    {"deviceTemperature", &DeviceSettings::deviceTemperature, 0xFF},
    {"laserTemperature", &DeviceSettings::laserTemperature, 0xFF},
    {"peltierTemperature", &DeviceSettings::peltierTemperature, 0xFF},
    {"frequency", &DeviceSettings::frequency, 0xFF},
    {"memoryError", &DeviceSettings::memoryError, 1},
    {"crcError", &DeviceSettings::crcError, 1},
    {"yRamError", &DeviceSettings::yRamError, 1},
    {"xRamError", &DeviceSettings::xRamError, 1},
    {"pRamError", &DeviceSettings::pRamError, 1},
    {"laserFaultRed", &DeviceSettings::laserFaultRed, 1},
    {"laserFaultGreen", &DeviceSettings::laserFaultGreen, 1},
    {"mainboardInfoAvailable", &DeviceSettings::mainboardInfoAvailable, 1},
    {"projectionError", &DeviceSettings::projectionError, 1},
    {"areaErrors", &DeviceSettings::areaErrors, 0xFF},
    {"searchPolls", &DeviceSettings::searchPolls, 1000},
};

// Checksum indexes of the checksum reply.
constexpr const char* checksumNames[checksumCount] = {
    "bootloaderChecksum",         "programChecksum",
    "parameterChecksum",          "linearizationPhiChecksum",
    "linearizationThetaChecksum", "stateSpacePhiChecksum",
    "stateSpaceThetaChecksum",    "geoCorrectionChecksum",
    "projectionChecksum",
};

// Mainboard fields, big-endian.
struct MainboardField {
    const char* name;
    std::size_t offset;
    // Width in bytes. offset + size must stay within mainboardBytes, because PutBigEndian does not
    // check it.
    std::size_t size;
};

// The rows follow each other without gap or overlap and end at byte 42. Bytes 43 to 50 have no
// name, so they stay zero by default and SetByName cannot reach them.
constexpr MainboardField mainboardFields[] = {
    {"basicTemperature", 0, 1},
    {"version", 1, 1},
    {"systemError", 2, 1},
    {"statusBits", 3, 1},
    {"laserTemperatureA", 4, 2},
    {"laserTemperatureB", 6, 2},
    {"peltierTemperature", 8, 2},
    {"peltierPower", 10, 2},
    {"fan", 12, 1},
    {"redLaserTime", 13, 3},
    {"redLaserTemperatureSum", 16, 4},
    {"redLaserTemperature", 20, 2},
    {"greenLaserTime", 22, 3},
    {"greenLaserTemperatureSum", 25, 4},
    {"greenLaserTemperature", 29, 2},
    {"galvanometerTime", 31, 3},
    {"voltageA", 34, 1},
    {"voltageD", 35, 1},
    {"voltageC", 36, 1},
    {"voltageB", 37, 1},
    {"currentA", 38, 2},
    {"currentB", 40, 2},
    {"extraByte", 42, 1},
};

// Keeps the two name spaces apart: "peltierTemperature" is a plain setting in °C, while
// "mainboard.peltierTemperature" is a raw 16-bit field.
constexpr std::string_view mainboardPrefix = "mainboard.";

void PutBigEndian(std::array<BYTE, mainboardBytes>& bytes, const MainboardField& field, std::uint64_t value) {
    for (std::size_t i = 0; i < field.size; ++i) {
        // The highest byte goes first. For redLaserTime, 1200 is 0x0004B0 in three bytes, so bytes
        // 13, 14 and 15 become 00, 04 and B0.
        bytes[field.offset + i] = static_cast<BYTE>(value >> 8 * (field.size - 1 - i));
    }
}

// The result points into the static table and stays valid; it is null for an unknown name, which
// is passed here without the prefix.
const MainboardField* FindMainboardField(std::string_view name) {
    for (const MainboardField& field : mainboardFields) {
        if (name == field.name) {
            return &field;
        }
    }
    return nullptr;
}

// A temperature in °C as the mainboard's 16-bit value t (t × 0.25 − 273 °C).
std::uint64_t MainboardTemperature(unsigned celsius) {
    // The inverse of the formula above: 40 °C gives (40 + 273) × 4 = 1252, or 0x04E4.
    return (celsius + 273u) * 4u;
}

} // namespace

std::array<BYTE, mainboardBytes> DeviceSettings::DefaultMainboard() {
    // Zeroed first, because systemError and extraByte are not in the list below and keep this 0.
    std::array<BYTE, mainboardBytes> bytes{};
    const std::pair<const char*, std::uint64_t> values[] = {
        {"basicTemperature", 0x50},
        {"version", 0x33},
        {"statusBits", 0x73}, // laser OK, Peltier OK, DSP, red, green
        {"laserTemperatureA", MainboardTemperature(40)},
        {"laserTemperatureB", MainboardTemperature(41)},
        {"peltierTemperature", MainboardTemperature(25)},
        {"peltierPower", 120},
        {"fan", 60},
        {"redLaserTime", 1200},
        {"redLaserTemperatureSum", 1200 * MainboardTemperature(35)},
        {"redLaserTemperature", MainboardTemperature(36)},
        {"greenLaserTime", 600},
        {"greenLaserTemperatureSum", 600 * MainboardTemperature(30)},
        {"greenLaserTemperature", MainboardTemperature(31)},
        {"galvanometerTime", 3000},
        {"voltageA", 0xF6},
        {"voltageD", 0x40},
        {"voltageC", 0x9A},
        {"voltageB", 0x9A},
        {"currentA", 150},
        {"currentB", 140},
    };
    for (const auto& [name, value] : values) {
        // The lookup is dereferenced without a null check, so every name listed above must have a
        // row in mainboardFields.
        PutBigEndian(bytes, *FindMainboardField(name), value);
    }
    return bytes;
}

bool SetByName(DeviceSettings& settings, std::string_view name, std::uint64_t value) {
    for (const NumberField& field : numberFields) {
        if (name == field.name) {
            if (value > field.max) {
                return false;
            }
            settings.*field.member = static_cast<unsigned>(value);
            return true;
        }
    }
    for (std::size_t i = 0; i < checksumCount; ++i) {
        if (name == checksumNames[i]) {
            // Compared while still 64 bits wide; after the cast an oversized value would look
            // valid.
            if (value > 0xFFFFFFFF) {
                return false;
            }
            // Assigning engages the optional, so 0 counts as a set checksum too. No name empties
            // it again.
            settings.checksums[i] = static_cast<std::uint32_t>(value);
            return true;
        }
    }
    if (name.starts_with(mainboardPrefix)) {
        const MainboardField* field = FindMainboardField(name.substr(mainboardPrefix.size()));
        // The null test must come first, since the shift reads field->size. Any bit left above the
        // field's width means the value does not fit: for the one-byte fan, 255 >> 8 is 0 and
        // passes, while 256 >> 8 is 1 and is refused.
        if (field == nullptr || value >> 8 * field->size != 0) {
            return false;
        }
        PutBigEndian(settings.mainboard, *field, value);
        return true;
    }
    return false;
}

} // namespace Sim::Projector
