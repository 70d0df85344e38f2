/*
 * Runs CControl against the fixture's port, on which each bus test places devices at chosen
 * addresses. The tests compare return values, last errors, the raw bytes of stored records and the
 * log of bus transactions. The last test needs no port: it covers the model objects and the
 * version query.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"
#include "projector/calibration/IObject3D.h"
#include "projector/control/CControl.h"
#include "projector/device/tests/ProjectorFixture.h"
#include "projector/projection/IProjection.h"

#include <cstring>
#include <string>

namespace Quorix::Device::Projector {
namespace {

using ControlTest = Quorix::Device::ProjectorFixture;

// Shows the packed record byte by byte, 46 hex digits for 23 bytes, so byte order and untouched
// bytes can be compared too.
std::string RecordHex(const DeviceRecord& record) {
    std::vector<BYTE> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return Quorix::Device::Hex(bytes);
}

TEST_F(ControlTest, DetectStoresEveryAnsweringDevice) {
    port.AddDevice(1, 216);
    port.AddDevice(3, 216, "KS000123");
    CControl control;
    DeviceRecord records[10];
    // The filler makes bytes that Detect leaves alone recognisable, both inside a stored record
    // and in the unused ones.
    std::memset(records, 0xEE, sizeof records);
    EXPECT_EQ(control.Detect(1, 5, &port, records, 10), 2);
    // Address 01, firmware 216 as D8 00, KS000001 in 16-bit characters, the terminator, then the
    // tenth character still holding the filler.
    EXPECT_EQ(RecordHex(records[0]), "01D8004B0053003000300030003000300031000000EEEE");
    EXPECT_EQ(RecordHex(records[1]), "03D8004B0053003000300030003100320033000000EEEE");
    EXPECT_EQ(records[2].address, 0xEE);
    // Status poll and identification come from Identify. The second poll and the zero control
    // value come from the temporary's destructor, since 216 is not below 213.
    const std::vector<std::string> device1{"T 81 01", "T 81 10", "T 81 01", "T 81 04000000000000"};
    const std::vector<std::string> device3{"T 83 01", "T 83 10", "T 83 01", "T 83 04000000000000"};
    std::vector<std::string> expected = device1;
    // A silent address costs one failed poll: Identify does not retry it, and an unidentified
    // projector sends nothing when destroyed.
    expected.push_back("T 82 01 failed");
    expected.insert(expected.end(), device3.begin(), device3.end());
    expected.push_back("T 84 01 failed");
    expected.push_back("T 85 01 failed");
    EXPECT_EQ(Calls(), expected);
}

TEST_F(ControlTest, DetectCountsBeyondTheCapacityAndWithoutRecords) {
    for (const BYTE address : {1, 2, 3}) {
        port.AddDevice(address, 216);
    }
    CControl control;
    DeviceRecord records[3];
    std::memset(records, 0xEE, sizeof records);
    // Three devices answer but only two records may be written, so the count is 3 and the third
    // record keeps its filler.
    EXPECT_EQ(control.Detect(1, 3, &port, records, 2), 3);
    EXPECT_EQ(records[1].address, 2);
    EXPECT_EQ(records[2].address, 0xEE);
    EXPECT_EQ(control.Detect(1, 3, &port, nullptr, 10), 3);
}

TEST_F(ControlTest, DetectAndOpenRefuseBadArguments) {
    port.AddDevice(0, 216);
    CControl control;
    // In order: an end of 129, an end of 300 that would look valid if cut to a byte (44), an empty
    // range, and a null port.
    const struct {
        BYTE first;
        BYTE count;
        bool withPort;
    } refused[] = {{1, 128, true}, {200, 100, true}, {1, 0, true}, {1, 1, false}};
    for (const auto& c : refused) {
        // Cleared first, so an error left by the previous case cannot pass for this one.
        SetLastError(0);
        EXPECT_EQ(control.Detect(c.first, c.count, c.withPort ? &port : nullptr, nullptr, 0), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // 1 + 127 = 128 is the largest end allowed; nothing is found because the only device sits at
    // address 0, outside the range.
    EXPECT_EQ(control.Detect(1, 127, &port, nullptr, 0), 0);
    port.TakeEvents();

    IProjector* projector = control.Open(0, &port);
    ASSERT_NE(projector, nullptr);
    EXPECT_EQ(projector->GetAddress(), 0);
    // Asks for the cached identification, which the opened projector can only have received from
    // Open's temporary.
    const auto info = Quorix::Device::Own(projector->GetInfo(TRUE));
    EXPECT_EQ(info->GetFirmwareVersion(), 216u);
    projector->Release();
    SetLastError(0);
    EXPECT_EQ(control.Open(128, &port), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    // The address is valid but no device was added there, so the error is 21 rather than 87.
    EXPECT_EQ(control.Open(5, &port), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
}

TEST(ControlModelTest, ObjectsAndVersion) {
    CControl control;
    Geometry::Model::IObject3D* unnamed = control.CreateObject3D(nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(std::u16string(unnamed->GetName()), u"");
    unnamed->Release();
    const std::u16string longName(300, u'n');
    Geometry::Model::IObject3D* named = control.CreateObject3D(longName.c_str());
    EXPECT_EQ(std::u16string(named->GetName()), longName.substr(0, 255));
    named->Release();

    // A nonzero start value proves that low is written even without a version record.
    DWORD low = 99;
    EXPECT_EQ(control.GetVersion(&low), 0u); // no version record loaded
    EXPECT_EQ(low, 0u);
    EXPECT_EQ(control.GetVersion(nullptr), 0u);
    IProjection* projection = control.CreateProjection(); // an empty projection of the caller's own
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(projection->GetCount(), 0u);
    EXPECT_TRUE(projection->AddLine(0, 0, 0, 1, 0, 0, 0x00FF00));
    EXPECT_EQ(projection->GetCount(), 1u);
    projection->Release();
    Calibration::IObject3D* object = control.CreateCalibrationObject(); // an empty calibration object
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetTargetCount(), 0u);
    object->Release();
}

} // namespace
} // namespace Quorix::Device::Projector
