// Feskar's instrument: the settings record, the measurement-plan commands that need no Operator,
// packets and the transform report.
#include "platform/hostlink/GetMyHostname.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/mfc/CArchive.h"
#include "platform/rudave/TVXSerialize.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/feskar/FeskarApp.h"
#include "projector_apps/feskar/OVLPTProjector.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/operator/LPTOperator.h"
#include "testing/ArchiveBytes.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace tvx::test;

// The base record: version 0, an empty host and name (wide-text marks), index 0.
Bytes BaseRecord() {
    // 13 bytes: one for the version, four for each empty text (the mark FF FE FF and the length 0)
    // and four for the index.
    return B({0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00});
}

// "OPS" as the archive writes a CString.
Bytes ComputerRecord() {
    // Ten bytes: the mark FF FE FF, the length 3 counted in characters, then two bytes a character
    // with the low byte first.
    return B({0xFF, 0xFE, 0xFF, 0x03, 'O', 0x00, 'P', 0x00, 'S', 0x00});
}

// Holds a whole application, with short names for its instrument and its Operator client. The
// tests call the instrument directly and open no dialog; both references point at objects reached
// through m_app, so it comes first.
class InstrumentTest : public ::testing::Test {
protected:
    CFeskarApp m_app;
    OVLPTProjector& m_instrument = *m_app.m_pInstrument;
    LPTOperator& m_client = *m_app.m_pOperator;
};

TEST_F(InstrumentTest, TheSettingsRecordFollowsTheBaseWithVersionOneAddressClientAndComputer) {
    m_instrument.m_operatorComputer = "OPS";
    const std::vector<std::byte> bytes = TVXSerialize::WriteToBytes(m_instrument);
    // The client's part is taken from its own serializer, so this test fixes the order of the
    // fields and the bytes around the client's record, not the layout inside that record.
    const Bytes expected = BaseRecord() + B({0x01})               // version
                           + B({0x00, 0x00, 0x00, 0x00, 0x00})    // the address field: version, 0.0.0.0
                           + TVXSerialize::WriteToBytes(m_client) // the client's record
                           + ComputerRecord();
    EXPECT_EQ(bytes, expected);
}

TEST_F(InstrumentTest, AReloadRestoresComputerAndClientAndVersionZeroKeepsTheHostName) {
    m_instrument.m_operatorComputer = "OPS";
    m_client.m_target = 1;
    m_client.m_units = 1;
    m_client.m_tool->m_name = "T1";
    m_client.m_offlineTool->m_name = "Offline T2.xml";
    m_client.m_part->m_name = "Wing";
    m_client.m_offlinePart->m_name = "Tail.xml";
    m_client.m_filter->m_filterType = 2;
    m_client.m_filter->m_numPoints = 7;
    std::vector<std::byte> bytes = TVXSerialize::WriteToBytes(m_instrument);
    // A separate application with its own instrument and client, so the values checked below can
    // come from the bytes alone and not be left over from the first one.
    CFeskarApp second; // the next run of the program
    OVLPTProjector& instrument = *second.m_pInstrument;
    const LPTOperator& client = *second.m_pOperator;
    ASSERT_EQ(TVXSerialize::ReadFromBytes(bytes, instrument), 1);
    EXPECT_EQ(instrument.m_operatorComputer, CString("OPS"));
    EXPECT_EQ(client.m_target, 1);
    EXPECT_EQ(client.m_units, 1);
    EXPECT_EQ(client.m_tool->m_name, CString("T1"));
    EXPECT_EQ(client.m_offlineTool->m_name, CString("Offline T2.xml"));
    EXPECT_EQ(client.m_part->m_name, CString("Wing"));
    EXPECT_EQ(client.m_offlinePart->m_name, CString("Tail.xml"));
    EXPECT_EQ(client.m_filter->m_filterType, 2);
    EXPECT_EQ(client.m_filter->m_numPoints, 7);

    // Version 0: the version byte after the base record, and no computer at the end.
    bytes[BaseRecord().size()] = std::byte{0};
    // The computer's name is the last field, so dropping its ten bytes gives the shorter record
    // that goes with the version byte 0 set above.
    bytes.resize(bytes.size() - ComputerRecord().size());
    // The first load left "OPS" here. The host name is put in its place so that the next check
    // shows a version 0 load leaves the field alone.
    instrument.m_operatorComputer = GetMyHostname();
    ASSERT_EQ(TVXSerialize::ReadFromBytes(bytes, instrument), 1);
    EXPECT_EQ(instrument.m_operatorComputer, GetMyHostname());
}

TEST_F(InstrumentTest, ASettingsFileThatDoesNotLoadLeavesEverythingAtItsDefaults) {
    m_instrument.m_operatorComputer = "OPS";
    m_client.m_target = 1;
    m_client.m_units = 1;
    m_client.m_part->m_name = "Wing";
    // A complete record with values unlike the defaults. The file written below lacks its last two
    // bytes, the 'S' of "OPS": the length says 3 characters and two are there, so the load fails
    // at the very end.
    const std::vector<std::byte> bytes = TVXSerialize::WriteToBytes(m_instrument);
    const tvx::test::ScratchEnvironment environment;
    const std::filesystem::path folder = environment.settingsFolder();
    std::filesystem::create_directories(folder);
    // Cut off in the computer's name: everything before it would load.
    std::ofstream(folder / "OV_LPT_Settings.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() - 2));
    // The stream above was a temporary, so the file is closed and fully written by now.
    CFeskarApp next;
    next.m_pInstrument->DoInitInstanceStuff(true);
    EXPECT_EQ(next.m_pInstrument->m_operatorComputer, GetMyHostname());
    // Target, units and part name all stand before the cut. A loader that kept what it had read
    // before failing would leave 1, 1 and "Wing" here.
    EXPECT_EQ(next.m_pOperator->m_target, 0);
    EXPECT_EQ(next.m_pOperator->m_units, 0);
    EXPECT_EQ(next.m_pOperator->m_part->m_name, CString("ov_part"));
}

TEST_F(InstrumentTest, OnlyElementListsAreTakenAsNonStandardPackets) {
    OVIPNetworkElementList list;
    OVIPNetworkElement element;
    // The result 1 means the packet was taken and 0 that it was not; a single element is refused
    // although a list of elements is accepted.
    EXPECT_EQ(m_instrument.OnNonStandardPacket(list), 1);
    EXPECT_EQ(m_instrument.OnNonStandardPacket(element), 0);
}

TEST_F(InstrumentTest, NoTransformIsSentBeforeAnOrientation) {
    m_client.m_tool->m_transformValid = 0;
    EXPECT_FALSE(m_instrument.SendProjectorTransform());
}

TEST_F(InstrumentTest, SetPartNameReadsOnlyInsidePartsAndNamesThePartByItsBaseName) {
    // The database is "D:\LPT\" under a drive root of the test's own.
    const tvx::test::ScratchEnvironment environment;
    // The folder "D" below this root plays the part of drive D:, so "D:\LPT\" leads to the files
    // created here.
    const std::filesystem::path root = environment.driveRoot();
    std::filesystem::create_directories(root / "D" / "LPT" / "PARTS");
    std::ofstream(root / "D" / "LPT" / "PARTS" / "Wing.xml")
        << "<PART NAME=\"Wing\"><PLY NAME=\"P1\"/></PART>";
    // With target 0 the command applies to m_part, the part checked below; target 1 would direct
    // it to the offline part.
    m_client.m_target = 0;
    struct Case {
        const char* command;
        bool read;
    };
    // The Operator reports its database with a drive letter, or (on this system) as a local path.
    const std::string local = (root / "D" / "LPT").string() + "/";
    for (const char* database : {"D:\\LPT\\", local.c_str()}) {
        m_client.m_databasePath = database;
        // The second case differs in letter case and carries a path: just "Wing" is kept of
        // "..\..\x\Wing.xml", and the file is still found in PARTS. "Tail" has no file, so its
        // name is taken over without plies.
        for (const Case& c :
             {Case{"Set Part Name Wing", true}, Case{"set part name ..\\..\\x\\Wing.xml", true},
              Case{"Set Part Name Tail", false}}) {
            SCOPED_TRACE(std::string(database) + " " + c.command);
            CString command = c.command;
            EXPECT_EQ(m_instrument.OpCheck(command), 1);
            EXPECT_EQ(m_client.m_part->m_name, CString(c.read ? "Wing" : "Tail"));
            // "Tail" follows a case that filled the plies, so this also shows that the old plies
            // do not stay under a new name.
            EXPECT_EQ(m_client.m_part->m_plies.GetSize() > 0, c.read);
        }
    }
}

TEST_F(InstrumentTest, AddPliesCommandsSetTheTarget) {
    CString offline = "Add Plies to Offline Part";
    m_instrument.OpCheck(offline);
    EXPECT_EQ(m_client.m_target, 1);
    EXPECT_EQ(m_client.m_offline, 1);
    // The extra " now" shows that the command is recognised by how it starts, not by its whole
    // text.
    CString projector = "Add Plies to Projector Part now";
    m_instrument.OpCheck(projector);
    // The earlier command left both values at 1, so the zeros show that this one resets the target
    // and the offline flag together.
    EXPECT_EQ(m_client.m_target, 0);
    EXPECT_EQ(m_client.m_offline, 0);
}

} // namespace
