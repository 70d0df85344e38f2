// Any bytes as the data of each DSP record: checks, accessors and the block file in memory.
#include "projector/records/CGeoCorrection.h"
#include "projector/records/CLinearizationTable.h"
#include "projector/records/CParameter.h"
#include "projector/records/CParameterFile.h"
#include "projector/records/CStateSpaceControl.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

using namespace Quorix::Device::Projector;

// Input longer than the record is cut; a shorter one leaves the remaining bytes as the constructor
// set them.
void Fill(Quorix::Port::CParameterCMD& record, const std::uint8_t* data, std::size_t size) {
    std::copy_n(data, std::min<std::size_t>(size, record.GetDataLength()), record.GetData());
}

// The frame every block shares: the CRC update makes the check hold, and the block file is
// 3N + 6 bytes exactly when N fits the record.
void CheckFrame(Quorix::Port::CParameterDSP& record, LONG threshold) {
    (void)record.IsAccepted(threshold);
    (void)record.IsCrcValid();
    SYSTEMTIME time{};
    record.GetModificationTime(&time);
    // Taken before the CRC update, because whether a file exists is the expected result of
    // UpdateCrc below.
    const std::optional<std::vector<BYTE>> file = record.ToBlockFile();
    // The file holds N, the block identifier and N words from word 4 on, so N + 2 words of three
    // bytes: N = 30 gives 96 bytes.
    if (file && file->size() != 3 * static_cast<std::size_t>(record.GetLengthWord()) + 6) {
        __builtin_trap();
    }
    // Both operations need the CRC word inside the data, so they must succeed or fail together.
    // The order matters: IsCrcValid runs after UpdateCrc has stored the new CRC.
    if (record.UpdateCrc() != (file ? TRUE : FALSE) || (file && !record.IsCrcValid())) {
        __builtin_trap();
    }
}

void Parameter(const std::uint8_t* data, std::size_t size) {
    CParameter parameter;
    Fill(parameter, data, size);
    CheckFrame(parameter, CParameter::kCheckThreshold);
    // Nine characters are the least GetSerialNumber accepts: eight and the terminator.
    WCHAR serial[9];
    parameter.GetSerialNumber(serial, 9);
    (void)(parameter.GetAddress() + parameter.GetBaudRate() + parameter.GetTemperature() +
           parameter.GetIntensity() + parameter.GetLocalAddress() + parameter.GetThreshold() +
           parameter.GetTimeout() + parameter.IsCushion() + parameter.IsServiceLin() + parameter.IsLin() +
           parameter.IsGeo() + parameter.IsServiceGeo() + parameter.IsLocalRemoteActive() +
           parameter.IsLut() + parameter.IsTrackingRed());
    (void)(parameter.GetLimit() + parameter.GetOffsetPhi() + parameter.GetOffsetTheta() +
           parameter.GetSlopePhi() + parameter.GetSlopeTheta() + parameter.GetDutyCycle() +
           parameter.GetFilter());
    // The input may hold a length that does not fit, so it is replaced here, after CheckFrame has
    // seen the raw one. From then on a failing CRC update or a lacking block file is an error
    // whatever the other words hold.
    parameter.SetWord(CParameter::kLengthWord, CParameter::kSavedLength);
    if (!parameter.UpdateCrc() || !parameter.ToBlockFile()) {
        __builtin_trap(); // a parameter set can always be saved
    }
}

void Linearization(const std::uint8_t* data, std::size_t size) {
    CLinearizationTable table;
    Fill(table, data, size);
    CheckFrame(table, CLinearizationTable::kCheckThreshold);
    // Comes before the loop because the deviations are built from the slope.
    table.ComputeSlope();
    double sum = table.GetTrailingValue1() + table.GetTrailingValue2() + table.GetSlope();
    // Starts one below the first value and ends one past the last, so both out-of-range sides are
    // read too.
    for (LONG i = -1; i <= table.GetCount(); ++i) {
        sum += table.GetValue(i) + table.GetDeviation(i);
    }
    (void)sum;
}

void StateSpace(const std::uint8_t* data, std::size_t size) {
    CStateSpaceControl control;
    Fill(control, data, size);
    CheckFrame(control, CStateSpaceControl::kCheckThreshold);
    double sum = control.IsValid();
    // Indices -1 and 20 fall back to value 0; index 19 takes the integer path.
    for (LONG i = -1; i <= CStateSpaceControl::kValueCount; ++i) {
        sum += control.GetValue(i);
    }
    (void)sum;
}

void GeoCorrection(const std::uint8_t* data, std::size_t size) {
    CGeoCorrection correction;
    Fill(correction, data, size);
    CheckFrame(correction, CGeoCorrection::kCheckThreshold);
    double sum = 0.0;
    // Covers one index outside the range on either side, as for the state-space values.
    for (LONG i = -1; i <= CGeoCorrection::kValueCount; ++i) {
        sum += correction.GetValue(i);
    }
    (void)sum;
}

// Here the record is as long as the input, so frames cut off at any point occur, even an empty
// one. Twelve bytes are the least that give a block file: four words, with N = 0 and the CRC in
// word 3.
void BareBlock(const std::uint8_t* data, std::size_t size) {
    Quorix::Port::CParameterFile block(static_cast<DWORD>(size));
    Fill(block, data, size);
    (void)block.GetLength();
    // Threshold 0 exempts no N from 0 up from the CRC condition of IsAccepted.
    CheckFrame(block, 0);
}

} // namespace

// Each call copies the same input into a record of its own, so no check depends on an earlier one.
// A broken rule shows as a trap, not as a return value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Parameter(data, size);
    Linearization(data, size);
    StateSpace(data, size);
    GeoCorrection(data, size);
    BareBlock(data, size);
    return 0;
}
