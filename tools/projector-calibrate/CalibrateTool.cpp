/*
 * Runs the calibration commands on targets read from a file. The synth command poses a calibration
 * and prints the angles it predicts for the targets, with optional noise, in the form the other
 * commands read. For show and fit, the settings are applied in a fixed order: calibration file,
 * pose options, area, measured angles, then the fit if asked for. Files are saved and the report
 * is printed after that, so both reflect the final state. Unreadable inputs and an unwritable
 * picture end the command with an exception, while a failed fit or save is recorded in the report.
 */
#include "tools/projector-calibrate/CalibrateTool.h"

#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "projector/calibration/CObject3D.h"
#include "projector/calibration/CalibrationPoints.h"
#include "tools/projector-calibrate/AnglesFile.h"
#include "tools/projector-calibrate/CalibrationReport.h"
#include "tools/projector-calibrate/CalibrationSvg.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>

namespace CalibrateTool {
namespace {

using namespace Quorix::Device::Projector;

// Angles files are small; more is not one.
constexpr std::size_t kMaxAnglesBytes = 16u << 20;

// The calibration objects are given up through Release() instead of delete. Holding them this way
// also releases them when an exception leaves the function.
template <class T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};
template <class T> using Owned = std::unique_ptr<T, Releaser<T>>;

Owned<Calibration::CObject3D> LoadTargets(const Options& options) {
    Owned<Calibration::CObject3D> object(new Calibration::CObject3D());
    const std::u16string path = tvx::Utf8ToUtf16(options.targets);
    if (!object->Load(path.c_str(), options.format)) {
        throw std::runtime_error("cannot read the targets of " + options.targets);
    }
    return object;
}

// The options give degrees and the rotation takes radians. Rotation and translation are set by
// separate calls, and an option left empty makes no call. An option that is present needs three
// values.
void ApplyPose(CCalibration& calibration, const Options& options) {
    constexpr double kRadians = std::numbers::pi / 180.0;
    if (!options.anglesDeg.empty()) {
        const auto& a = options.anglesDeg;
        const Geometry::CRotation3D rotation(a[0] * kRadians, a[1] * kRadians, a[2] * kRadians);
        calibration.SetRotationTranslation(&rotation, nullptr);
    }
    if (!options.translation.empty()) {
        const auto& t = options.translation;
        const Geometry::CVector3D translation(t[0], t[1], t[2]);
        calibration.SetRotationTranslation(nullptr, &translation);
    }
}

std::string ReadAll(const std::string& path, std::istream& in) {
    std::ifstream file;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) {
            throw std::runtime_error("cannot open " + path);
        }
    }
    std::istream& source = path == "-" ? in : file;
    std::string text;
    char buffer[65536];
    // The last read usually comes up short and fails, but its bytes still count, so gcount()
    // decides whether there is something to append.
    while (source.read(buffer, sizeof buffer) || source.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(source.gcount()));
        // Checked after each block, so an endless input is stopped at most one buffer beyond the
        // limit.
        if (text.size() > kMaxAnglesBytes) {
            throw std::runtime_error(path + " is larger than an angles file can be");
        }
    }
    return text;
}

void Synth(const Options& options, std::ostream& out) {
    const auto object = LoadTargets(options);
    const Owned<CCalibration> made(new CCalibration(Calibration::MakeCalibrationPoints(*object), nullptr,
                                                    Calibration::kDefaultMaxAngle,
                                                    Calibration::kDefaultProjectionLength));
    CCalibration& calibration = *made;
    ApplyPose(calibration, options);
    calibration.SetScales(CCalibration::ScalingFromReading(options.scaling[0]),
                          CCalibration::ScalingFromReading(options.scaling[1]));
    // A given seed repeats the same noise. Two values are drawn for each target that is written,
    // PHI before THETA, so changing that order or the set of targets changes the later lines.
    std::mt19937_64 random(options.seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (const Calibration::CTarget& point : calibration.Points()) {
        // Only targets in front of the projector are seen.
        if (!(calibration.WorldToProjector(point.position).z < 0.0)) {
            continue;
        }
        double angles[2];
        calibration.WorldToAngles(point.position, angles);
        // The distribution has a deviation of 1, so options.noise is the standard deviation of the
        // error in the unit of the angles.
        const double phi = angles[0] + options.noise * noise(random);
        const double theta = angles[1] + options.noise * noise(random);
        out << FormatAngleLine({tvx::Utf16ToUtf8(point.name.data()), phi, theta});
    }
}

// show, and fit, which runs the calibration fit after the angles are stored. Returns the exit code.
int Show(const Options& options, std::istream& in, std::ostream& out) {
    // Clears an error left from before, since without a fit the report shows whatever is set by
    // the end of the saves.
    SetLastError(0);
    const auto object = LoadTargets(options);
    const Owned<CCalibration> made(
        Calibration::CreateCalibration(object.get(), nullptr, static_cast<float>(options.maxAngle)));
    if (!made) {
        throw std::runtime_error("a calibration needs at least 4 targets");
    }
    CCalibration& calibration = *made;
    if (!options.calibrationIni.empty() &&
        !calibration.Load(tvx::Utf8ToUtf16(options.calibrationIni).c_str())) {
        throw std::runtime_error("cannot read the calibration file " + options.calibrationIni);
    }
    // Comes after the calibration file is loaded, so a pose given as an option has the last word.
    ApplyPose(calibration, options);
    Report report;
    report.areaOk = true;
    if (!options.areaStart.empty()) {
        const auto& s = options.areaStart;
        const Geometry::CVector3D start(s[0], s[1], s[2]);
        // The setter stands before the && so that it runs whatever areaOk holds. A refused area is
        // reported as area_ok false and does not stop the command.
        report.areaOk = calibration.SetAreaStart(&start) != FALSE && report.areaOk;
    }
    if (!options.areaLength.empty()) {
        const auto& l = options.areaLength;
        const Geometry::CVector3D length(l[0], l[1], l[2]);
        report.areaOk = calibration.SetAreaLength(&length) != FALSE && report.areaOk;
    }
    if (!options.angles.empty()) {
        std::string error;
        // The whole text is parsed before the first point is touched, so a bad line leaves no part
        // of the angles applied.
        const auto lines = ParseAngles(ReadAll(options.angles, in), error);
        if (!lines) {
            throw std::runtime_error(options.angles + ": " + error);
        }
        for (const AngleLine& line : *lines) {
            const Tracking::CPoint record = FoundRecord(line.phi, line.theta);
            calibration.SetPointTracking(tvx::Utf8ToUtf16(line.name).c_str(), &record);
        }
    }
    if (options.command == "fit") {
        // Cleared again so that the reported error belongs to the fit alone. It is read straight
        // after the fit, before the saves can change it.
        SetLastError(0);
        report.fit = FitResult{calibration.CalculateRotationTranslation() != FALSE, {}};
        report.lastError = GetLastError();
        report.fit->account = calibration.LastFit();
    }
    // An empty path means the file was not asked for and leaves no entry. A failed write is noted
    // under its key and the remaining saves still run.
    const auto save = [&report](const char* key, const std::string& path, auto&& write) {
        if (!path.empty()) {
            report.saved.emplace_back(key, write(tvx::Utf8ToUtf16(path)) != FALSE);
        }
    };
    save("ini", options.saveIni, [&](const std::u16string& p) { return calibration.Save(p.c_str()); });
    // This save and the next write the same targets and differ only in the format argument, 0 or
    // 1.
    save("object", options.saveObject, [&](const std::u16string& p) { return object->Save(p.c_str(), 0); });
    save("list", options.saveList, [&](const std::u16string& p) { return object->Save(p.c_str(), 1); });
    if (!report.fit) {
        report.lastError = GetLastError();
    }
    // Each clip holds six numbers: x, y, z of one end, then of the other.
    for (const auto& clip : options.clips) {
        report.clips.push_back(
            {Geometry::CVector3D(clip[0], clip[1], clip[2]), Geometry::CVector3D(clip[3], clip[4], clip[5])});
    }
    // Printed before the picture is attempted, so the report is out even when the picture cannot
    // be written.
    out << WriteReport(calibration, report) << '\n';
    if (!options.svg.empty()) {
        std::ofstream svg(options.svg, std::ios::binary);
        // The flush brings out write errors that would otherwise first appear in the destructor,
        // where they go unnoticed.
        if (!WriteCalibrationSvg(calibration, report.fit.has_value(), svg) || !svg.flush()) {
            throw std::runtime_error("cannot write " + options.svg);
        }
    }
    // Only a failed fit changes the exit code; failed saves and a refused area have to be read
    // from the report.
    return report.fit && !report.fit->ok ? 1 : 0;
}

} // namespace

// Any command other than synth ends up in Show, which itself only singles out "fit". The input
// stream plays no part in synth.
int Run(const Options& options, std::istream& in, std::ostream& out) {
    if (options.command == "synth") {
        Synth(options, out);
        return 0;
    }
    return Show(options, in, out);
}

} // namespace CalibrateTool
