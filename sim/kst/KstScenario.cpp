/*
 * Builds a KstScenario from JSON text. The text is parsed into a tree of JsonValue, the gateway
 * reader takes its share of the root, and the helpers here check and convert the four remaining
 * keys. Each check throws through fail() with the line of the offending value, so the first fault
 * ends the reading and no half-filled scenario is returned.
 */
#include "sim/kst/KstScenario.h"

#include "sim/gateway/ScenarioFile.h"

#include <charconv>
#include <cmath>

namespace Sim::Kst {
namespace {

using Sim::Gateway::JsonInputError;
using Sim::Gateway::JsonValue;

// Never returns, so code after a failed check can rely on the condition that was checked.
[[noreturn]] void fail(const JsonValue& value, const std::string& fault) {
    throw JsonInputError(value.line, fault);
}

// Hands the checked value back, so that a check and the access it protects fit in one expression.
// The reference points into the parsed tree and lives as long as that does.
const JsonValue& ofKind(const JsonValue& value, JsonValue::Kind kind, const char* what) {
    if (value.kind != kind) {
        fail(value, std::string("expected ") + what);
    }
    return value;
}

// The number is converted from its source text. All of it must be consumed, and one too large for
// a double, such as 1e999, is a fault.
double numberOf(const JsonValue& value) {
    const std::string& text = ofKind(value, JsonValue::Kind::Number, "a number").text;
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
        fail(value, "expected a finite number");
    }
    return number;
}

// Going through double loses nothing, as it holds every 32-bit integer exactly. 3.0 passes as 3,
// while 2.5 and -1 are refused before the cast.
unsigned wholeOf(const JsonValue& value, unsigned highest) {
    const double number = numberOf(value);
    if (number < 0 || number > highest || number != std::floor(number)) {
        fail(value, "expected a whole number of 0.." + std::to_string(highest));
    }
    return static_cast<unsigned>(number);
}

template <std::size_t N> std::array<double, N> numbersOf(const JsonValue& value) {
    const JsonValue& list = ofKind(value, JsonValue::Kind::Array, "an array");
    if (list.items.size() != N) {
        fail(value, "expected " + std::to_string(N) + " numbers");
    }
    std::array<double, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) {
        numbers[i] = numberOf(list.items[i]);
    }
    return numbers;
}

// Catches misspelt optional keys, which would otherwise silently leave a default in place. The
// fault carries the line of the unknown key's value.
void onlyKeys(const JsonValue& object, std::initializer_list<std::string_view> keys) {
    for (const auto& [key, value] : object.members) {
        bool known = false;
        for (const std::string_view allowed : keys) {
            known = known || key == allowed;
        }
        if (!known) {
            fail(value, "unknown key \"" + key + "\"");
        }
    }
}

// A missing key has no line of its own, so the enclosing object's line is reported.
const JsonValue& required(const JsonValue& object, const char* key) {
    const JsonValue* value = object.Find(key);
    if (value == nullptr) {
        fail(object, std::string("missing \"") + key + "\"");
    }
    return *value;
}

KstDevice deviceOf(const JsonValue& value) {
    ofKind(value, JsonValue::Kind::Object, "an object");
    onlyKeys(value, {"port", "address", "firmware", "serial", "pose", "targets"});
    KstDevice device;
    device.port = wholeOf(required(value, "port"), 0xFFFFFFFFu);
    // The limit of 127 keeps the address within seven bits, so the narrowing cast cannot change
    // it.
    device.address = static_cast<BYTE>(wholeOf(required(value, "address"), 127));
    if (const JsonValue* firmware = value.Find("firmware")) {
        device.firmware = wholeOf(*firmware, 0xFFFF);
    }
    if (const JsonValue* serial = value.Find("serial")) {
        device.serial = ofKind(*serial, JsonValue::Kind::Text, "a text").text;
        if (device.serial.size() > 8) {
            fail(*serial, "a serial holds at most 8 characters");
        }
    }
    if (const JsonValue* pose = value.Find("pose")) {
        ofKind(*pose, JsonValue::Kind::Object, "an object");
        onlyKeys(*pose, {"rotation", "translation"});
        // Starts from the default pose: giving only one of rotation and translation leaves the
        // other at its default. Even an empty "pose" object sets the pose.
        Sim::Projector::Pose read;
        if (const JsonValue* rotation = pose->Find("rotation")) {
            read.rotation = numbersOf<9>(*rotation);
        }
        if (const JsonValue* translation = pose->Find("translation")) {
            read.translation = numbersOf<3>(*translation);
        }
        device.pose = read;
    }
    if (const JsonValue* targets = value.Find("targets")) {
        for (const JsonValue& target : ofKind(*targets, JsonValue::Kind::Array, "an array").items) {
            device.targets.push_back(numbersOf<3>(target));
        }
    }
    return device;
}

} // namespace

KstScenario ReadKstScenario(std::string_view json) {
    const JsonValue root = Sim::Gateway::ParseJson(json);
    KstScenario scenario;
    // The four names are passed so that the gateway reader accepts them as known; any further
    // top-level key is still refused there.
    scenario.framework = Sim::Gateway::ReadScenario(root, {"kst", "log", "svg", "frames"});
    // Without "kst" the device list stays empty, which is a valid scenario.
    if (const JsonValue* devices = root.Find("kst")) {
        for (const JsonValue& device : ofKind(*devices, JsonValue::Kind::Array, "an array").items) {
            scenario.devices.push_back(deviceOf(device));
        }
    }
    if (const JsonValue* log = root.Find("log")) {
        scenario.log = ofKind(*log, JsonValue::Kind::Text, "a text").text;
    }
    if (const JsonValue* svg = root.Find("svg")) {
        scenario.svg = ofKind(*svg, JsonValue::Kind::Text, "a text").text;
    }
    if (const JsonValue* frames = root.Find("frames")) {
        scenario.frames = ofKind(*frames, JsonValue::Kind::Text, "a text").text;
    }
    return scenario;
}

} // namespace Sim::Kst
