/*
 * Reads the simulated world from INI text and works out where a world point lies in the
 * projector's beam field. ParseScene starts from a default Scene, overwrites just the values the
 * text gives, and stops at the first malformed one with a reason. BeamOf then applies the parsed
 * pose to a point, and InField judges the resulting angles.
 */
#include "sim/laserguide/Scene.h"

#include "platform/win32/IniFile.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace tvx::sim::laserguide {
namespace {

// The blank-separated numbers of a value; false unless there are exactly `count`, all finite.
bool readNumbers(std::string_view text, double* out, std::size_t count) {
    std::size_t found = 0;
    std::size_t at = 0;
    while (true) {
        at = text.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) {
            break;
        }
        // The last word has no blank after it, so npos is cut back to the text's size: in "1 22"
        // the second word runs from 2 to 4.
        const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
        double value = 0.0;
        const auto [stop, ec] = std::from_chars(text.data() + at, text.data() + end, value);
        // Stopping short of the word's end refuses "1.5x". Testing found == count before the store
        // keeps a surplus number from being written past out. Numbers stored before a failure stay
        // in out.
        if (ec != std::errc() || stop != text.data() + end || !std::isfinite(value) || found == count) {
            return false;
        }
        out[found++] = value;
        at = end;
    }
    return found == count;
}

} // namespace

Beam Scene::BeamOf(const std::array<double, 3>& world) const {
    double p[3];
    for (int r = 0; r < 3; ++r) {
        // The rotation is stored row by row, so row r, column c is element 3 * r + c.
        p[r] = translation[static_cast<std::size_t>(r)];
        for (int c = 0; c < 3; ++c) {
            p[r] += rotation[static_cast<std::size_t>(3 * r + c)] * world[static_cast<std::size_t>(c)];
        }
    }
    constexpr double kDeg = 180.0 / std::numbers::pi;
    // With the default pose (20, 20, 0) becomes P = (20, 20, 100), a beam of about 11.31 degrees
    // on both axes. A point with negative Pz gives angles beyond 90 degrees, which InField
    // refuses.
    return {std::atan2(p[0], p[2]) * kDeg, std::atan2(p[1], p[2]) * kDeg};
}

// The edge belongs to the field: exactly 30 degrees is inside.
bool InField(const Beam& beam) {
    return std::fabs(beam.x) <= kFieldDeg && std::fabs(beam.y) <= kFieldDeg;
}

std::optional<Scene> ParseScene(std::string_view text, std::string& error) {
    const IniFile ini(ReadIniText(text));
    Scene scene;
    // An absent key is no error and leaves out untouched, so the default already stored there
    // stands.
    const auto numbers = [&](const char* key, double* out, std::size_t count) {
        const std::optional<std::string> value = ini.Get("projector", key);
        if (value && !readNumbers(*value, out, count)) {
            error = "[projector] ";
            error += key;
            error += ": expected ";
            error += std::to_string(count);
            error += " numbers";
            return false;
        }
        return true;
    };
    scene.address = ini.Get("projector", "address").value_or("");
    scene.version = ini.Get("projector", "version").value_or(scene.version);
    // Seeded from the defaults so that a text without a focus key passes the checks below
    // unchanged.
    double focus[3] = {static_cast<double>(scene.focusMin), static_cast<double>(scene.focusMax),
                       static_cast<double>(scene.focusCurrent)};
    if (!numbers("rotation", scene.rotation.data(), 9) ||
        !numbers("translation", scene.translation.data(), 3) || !numbers("focus", focus, 3) ||
        !numbers("searchRadius", &scene.searchRadius, 1) ||
        !numbers("alignTolerance", &scene.alignTolerance, 1)) {
        return std::nullopt;
    }
    for (const double f : focus) {
        // Checked before the casts, since converting a double outside the range of short is
        // undefined. 15.5 is refused; 32767 is accepted.
        if (f < -32768 || f > 32767 || f != std::floor(f)) {
            error = "[projector] focus: expected three whole numbers of feet";
            return std::nullopt;
        }
    }
    scene.focusMin = static_cast<short>(focus[0]);
    scene.focusMax = static_cast<short>(focus[1]);
    scene.focusCurrent = static_cast<short>(focus[2]);
    for (const std::string& name : ini.Keys("targets")) {
        SceneTarget target{name, {}};
        // A target has no default position, so an empty value fails as zero numbers out of three.
        if (!readNumbers(ini.Get("targets", name).value_or(""), target.position.data(), 3)) {
            error = "[targets] ";
            error += name;
            error += ": expected X Y Z";
            return std::nullopt;
        }
        scene.targets.push_back(target);
    }
    return scene;
}

} // namespace tvx::sim::laserguide
