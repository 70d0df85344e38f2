// Projections, pose and projection area from the input, raw doubles included (huge, tiny and not
// finite), built in both encodings and both clip modes through the library's calibration, then
// cloned and encoded.
#include "projector/calibration/CCalibration.h"
#include "projector/projection/CProjection.h"
#include "projector/trajectory/fuzz/FrameCheck.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace {

using Geometry::CRotation3D;
using Geometry::CVector3D;
using Quorix::Device::Projector::CCalibration;
using Quorix::Device::Projector::CProjection;
using Quorix::Device::Projector::CTrajectory;

// Hands out the fuzzer's bytes from the front. Reading past the end gives zeros instead of
// failing, so an input of any length describes a complete scene.
class Input {
public:
    explicit Input(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool Empty() const { return m_bytes.empty(); }

    std::uint8_t Byte() {
        if (m_bytes.empty()) {
            return 0;
        }
        const std::uint8_t byte = m_bytes[0];
        m_bytes = m_bytes.subspan(1);
        return byte;
    }

    // A byte below 0x80 picks a small value (-64 .. 63 times a scale the next byte picks); above
    // it the next eight bytes are the double itself.
    double Number() {
        // The bytes 0x4A, 0x02 give (74 - 64) * 100 = 1000. On exhausted input both bytes are 0
        // and the result is -64.
        const std::uint8_t kind = Byte();
        if (kind < 0x80) {
            static constexpr double kScales[] = {1.0, 10.0, 100.0, 1000.0, 0.001, 1e-300, 1e300, 0.1};
            return (static_cast<int>(kind) - 64) * kScales[Byte() % 8];
        }
        std::uint8_t raw[8] = {};
        for (std::uint8_t& byte : raw) {
            byte = Byte();
        }
        // Copying the bytes allows any bit pattern, infinities and NaN included, without breaking
        // the aliasing rules.
        double value = 0;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }

    CVector3D Vector() {
        // x and y are read in separate statements because C++ leaves the order of evaluating
        // arguments open; the same input must give the same vector with every compiler.
        const double x = Number();
        const double y = Number();
        return CVector3D(x, y, Number());
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input({data, size});
    // Gives whole angles from 0 to 59.
    const auto maxAngle = static_cast<float>(input.Byte() % 60);
    CCalibration* calibration = new CCalibration({}, nullptr, maxAngle, 20000.0);
    const CVector3D angles = input.Vector();
    const CRotation3D rotation(angles.x, angles.y, angles.z);
    const CVector3D translation = input.Vector();
    calibration->SetRotationTranslation(&rotation, &translation);
    const CVector3D start = input.Vector();
    const CVector3D length = input.Vector();
    calibration->SetAreaStart(&start);
    calibration->SetAreaLength(&length);
    CProjection projection;
    // Each pass takes at least the kind byte, so the loop ends; a primitive cut short is completed
    // from zero bytes.
    while (!input.Empty()) {
        const std::uint8_t kind = input.Byte();
        const CVector3D a = input.Vector();
        const CVector3D b = input.Vector();
        // The lowest byte of the colour stays 0.
        const auto colour = static_cast<unsigned>(input.Byte()) << 24 |
                            static_cast<unsigned>(input.Byte()) << 16 |
                            static_cast<unsigned>(input.Byte()) << 8;
        // Even kinds make lines and odd ones ellipses, for which b supplies the two radii and the
        // start angle. The results are ignored, so a refused primitive does not end the run.
        if (kind % 2 == 0) {
            projection.AddLine(a.x, a.y, a.z, b.x, b.y, b.z, colour);
        } else {
            const CVector3D turnAngles = input.Vector();
            const CRotation3D turn(turnAngles.x, turnAngles.y, turnAngles.z);
            projection.AddEllipse(a.x, a.y, a.z, b.x, b.y, b.z, input.Number(), colour, &turn);
        }
    }
    // The same projection is built four times, each time into a new trajectory, so no combination
    // starts from another's points.
    for (const bool older : {false, true}) {
        for (const DWORD clipMode : {0u, 1u}) {
            CTrajectory* trajectory = CTrajectory::Create(older, clipMode);
            // A FALSE result is accepted, as odd input may well be refused; only a value other
            // than TRUE or FALSE aborts. The null path keeps the run from writing a file.
            Quorix::Device::Projector::Fuzz::CheckResult(
                trajectory->Build(&projection, calibration, nullptr));
            // Runs after a failed build as well, since the trajectory must stay valid then too.
            // The timing is the low byte of the input size: 300 bytes give 44.
            Quorix::Device::Projector::Fuzz::CheckFrame(*trajectory, static_cast<BYTE>(size));
            trajectory->Release();
        }
    }
    // Released only after the loop, because every build uses the calibration.
    calibration->Release();
    return 0;
}
