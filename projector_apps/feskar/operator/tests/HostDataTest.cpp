/*
 * Feeds calibration and projection packets from the host to a client and checks the tools, parts,
 * files and operator requests that come of them. Two helpers build the packets. The online tests
 * call Start, connect, hand over a packet and call Finish before they compare the recorded
 * requests, since the order of those requests is part of what is checked. The offline tests skip
 * Start and the connection and look at the written files and at the fields of the program instead.
 */
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/win32/WinUser.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/LPTPly.h"
#include "projector_apps/feskar/files/LPTProjPoint.h"
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/operator/tests/SimulationFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using tvx::feskar::test::SimulationFixture;

// A calibration packet of one tool with the named points.
void fillCalibration(OVIPProjectorCAL& packet, const char* tool,
                     const std::vector<std::pair<const char*, Vector>>& points) {
    auto* calibration = new ProjectorToolCal;
    calibration->name = tool;
    for (const auto& [name, position] : points) {
        auto* point = new ProjectorToolCalPoint;
        point->name = name;
        point->position = position;
        calibration->points.Add(point);
    }
    packet.tools.Add(calibration);
}

// A projection packet of `lists` point lists of `count` points each, the first named `first`.
void fillProjection(OVIPProjector& packet, const char* first, int lists, int count) {
    // The indexes become the coordinates, so each point can be told apart: point 1 of list 0 lies
    // at (1, 0, 1), which a millimetre job later shows as x = 25.4.
    for (int i = 0; i < lists; ++i) {
        auto* item = new ProjectorPoints;
        // Only the first list gets the wanted name. A layer called "L1-Wing" therefore shows that
        // the client names it from the first list and ignores "Other".
        item->name = i == 0 ? CString(first) : CString("Other");
        for (int j = 0; j < count; ++j) {
            auto* point = new ProjectorPointAndNormal;
            // The same name on every point, so that "P 2" in the stored part can only come from
            // the client's own numbering.
            point->name = "host";
            point->position = Vector(j, i, 1.0);
            item->points.Add(point);
        }
        packet.items.Add(item);
    }
}

class HostDataTest : public SimulationFixture {
protected:
    std::filesystem::path Database() const { return config.database; }
    // Looks for one unbroken piece of text, so the order of the record's fields and the lack of
    // spaces matter. One matching record is enough, even if others for the same name differ.
    bool DatabaseChecked(const std::string& command, const std::string& name) {
        const std::string wanted = "\"command\":\"" + command + "\",\"name\":\"" + name +
                                   "\",\"exists\":true,\"parses\":true,\"inJob\":true,\"inIndex\":true";
        for (const std::string& record : Records()) {
            if (record.find(wanted) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Drops the four requests sent by the connection itself. There must be at least four, or the
    // erase runs past the end, so call it only after a successful connect; a connection that also
    // reloads a part sends more and needs its own offset.
    std::vector<std::string> RequestsAfterConnect() {
        std::vector<std::string> requests = Requests();
        requests.erase(requests.begin(), requests.begin() + 4);
        return requests;
    }
};

TEST_F(HostDataTest, CalibrationOfAMillimetreJobBecomesTheProjectorTool) {
    Start();
    ASSERT_TRUE(client.ConnectToOperator());
    // The scaling checks below rest on this value: with units 1 the packet's coordinates are
    // multiplied by 25.4, with 0 they stay as they are.
    ASSERT_EQ(client.m_units, 1);
    OVIPProjectorCAL packet;
    fillCalibration(packet, "T1", {{"A", Vector(1, 2, 3)}, {"B", Vector(0, 0, 1)}});
    ASSERT_TRUE(client.AddToolFromCalibration(packet));
    ASSERT_EQ(client.m_tool->m_targets.GetSize(), 2u);
    const CalTarget& first = *client.m_tool->m_targets.GetAt(0);
    EXPECT_EQ(first.m_laserNumber, 1);
    EXPECT_EQ(first.m_number, 1);
    EXPECT_EQ(first.m_name, CString("A"));
    // The packet's point (1, 2, 3) times 25.4 gives 25.4, 50.8 and 76.2.
    EXPECT_DOUBLE_EQ(first.m_x, 25.4);
    EXPECT_DOUBLE_EQ(first.m_y, 50.8);
    EXPECT_DOUBLE_EQ(first.m_z, 76.2);
    EXPECT_EQ(client.m_tool->m_targets.GetAt(1)->m_number, 2);
    const auto boxes = tvx::MessageSink::Instance().Records();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Hit OK after Manually Aligning Projector in Operator");
    // The mask keeps the icon bits of the message box type; 0x40 is the information icon.
    EXPECT_EQ(boxes.back().type & 0xF0u, 0x40u);
    // Once the tool is in the job, the job is not reloaded again.
    ASSERT_TRUE(client.AddToolFromCalibration(packet));
    EXPECT_EQ(Finish(), 0);
    // Two calls give one SetJob but two SetTool requests: the first call reloads the job to bring
    // the new tool in, the second only selects the tool again.
    EXPECT_EQ(RequestsAfterConnect(), (std::vector<std::string>{"SetJob,JobA", "SetTool,T1", "SetTool,T1"}));
    EXPECT_TRUE(DatabaseChecked("SetTool", "T1"));
}

TEST_F(HostDataTest, ProjectionBecomesALayerOfTheDatabasePartAndIsProjected) {
    // The field carries the file extension here, while the part's name and the requests use plain
    // "Wing". The reconnect test below enters the name without it.
    program.projectorPartField = "Wing.xml";
    Start();
    ASSERT_TRUE(client.ConnectToOperator());
    OVIPProjector packet;
    fillProjection(packet, "Wing", 3, 4);
    ASSERT_TRUE(client.AddPlies(packet));
    EXPECT_EQ(client.m_part->m_name, CString("Wing"));
    ASSERT_EQ(client.m_part->m_plies.GetSize(), 1u);
    const LPTPly& layer = *client.m_part->m_plies.GetAt(0);
    EXPECT_EQ(layer.m_name, CString("L1-Wing"));
    ASSERT_EQ(layer.m_plies.GetSize(), 3u);
    // Plies count from 1 and take the layer's name as prefix, so index 0 is "L1-Wing-ply 1".
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(layer.m_plies.GetAt(i)->m_name, CString("L1-Wing-ply " + std::to_string(i + 1)));
    }
    const LPTProjPoint& point = *layer.m_plies.GetAt(0)->m_points.GetAt(1);
    EXPECT_EQ(point.name, CString("P 2"));
    EXPECT_EQ(point.m_number, 2);
    EXPECT_DOUBLE_EQ(point.position.x, 25.4); // a millimetre job
    EXPECT_TRUE(std::filesystem::exists(Database() / "PARTS/Wing.xml"));

    // The next projection adds a layer named after the part's highest ply; the part is in the job.
    OVIPProjector next;
    fillProjection(next, "Wing", 1, 2);
    ASSERT_TRUE(client.AddPlies(next));
    ASSERT_EQ(client.m_part->m_plies.GetSize(), 2u);
    // The first layer used up ply numbers 1 to 3, so the second one starts at 4 and is not called
    // L2.
    EXPECT_EQ(client.m_part->m_plies.GetAt(1)->m_name, CString("L4-Wing"));
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(RequestsAfterConnect(),
              (std::vector<std::string>{"SetJob,JobA", "SetPart,Wing", "SetLayers,Wing", "StartProjection",
                                        "SetPart,Wing", "SetLayers,Wing", "StartProjection"}));
    EXPECT_TRUE(DatabaseChecked("SetPart", "Wing"));
}

TEST_F(HostDataTest, ConnectReloadsTheProjectorPartAndThePickerChoosesOne) {
    program.projectorPartField = "Wing";
    Start();
    ASSERT_TRUE(client.ConnectToOperator());
    OVIPProjector packet;
    fillProjection(packet, "Wing", 1, 3);
    ASSERT_TRUE(client.AddPlies(packet));
    // The first run is only there to put Wing.xml into the database. The second Start uses the
    // same client and database, so connecting finds the part and loads it again.
    Finish();
    Start();
    ASSERT_TRUE(client.ConnectToOperator());
    EXPECT_TRUE(Shown("Wing reloaded."));
    // The dialog's answer is a full path; BrowseDatabasePart must cut it down to the bare part
    // name.
    tvx::MessageSink::Instance().SetFileDialogAnswers({(Database() / "PARTS/Wing.xml").string()});
    CString name;
    ASSERT_TRUE(client.BrowseDatabasePart(name));
    EXPECT_EQ(name, CString("Wing"));
    EXPECT_EQ(client.m_part->m_name, CString("Wing"));
    EXPECT_EQ(Finish(), 0);
    const std::vector<std::string> requests = Requests();
    // After the first two requests, SetJob and the first SetPart belong to the reload on
    // connecting, and the last SetPart to the picked part. No StartProjection appears, so neither
    // reloading nor picking a part projects it.
    EXPECT_EQ(
        std::vector<std::string>(requests.begin() + 2, requests.end()),
        (std::vector<std::string>{"SetJob,JobA", "SetPart,Wing", "GetSystemOrientation,1", "SetPart,Wing"}));
}

TEST_F(HostDataTest, AFailingFilterStoresNothing) {
    program.projectorPartField = "Wing";
    client.m_filter->m_filterType = FilterSettings::kNumPoints;
    // One point is below the minimum of two that this filter accepts, so AddPlies fails although
    // the packet itself is good.
    client.m_filter->m_numPoints = 1;
    Start();
    ASSERT_TRUE(client.ConnectToOperator());
    OVIPProjector packet;
    fillProjection(packet, "Wing", 2, 5);
    EXPECT_FALSE(client.AddPlies(packet));
    EXPECT_EQ(client.m_part->m_plies.GetSize(), 0u);
    EXPECT_FALSE(std::filesystem::exists(Database() / "PARTS/Wing.xml"));
    const auto boxes = tvx::MessageSink::Instance().Records();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "You must reqest at least 2 points.");
    EXPECT_EQ(Finish(), 0);
    // Not even SetJob went out: the filter runs before the part is changed, written or announced
    // to the operator.
    EXPECT_EQ(RequestsAfterConnect(), std::vector<std::string>{});
}

TEST_F(HostDataTest, OfflineToolGoesToTheChosenFileAndNoChoiceWritesNothing) {
    client.m_offline = 1;
    client.m_target = 1;
    OVIPProjectorCAL packet;
    fillCalibration(packet, "T1", {{"A", Vector(1, 2, 3)}});
    EXPECT_FALSE(client.AddToolFromCalibration(packet)); // the chooser was cancelled
    // The space is there on purpose: the client removes it and adds the extension, so "-my tool"
    // is written as "-mytool.xml", and the program's field gets that final path.
    const std::string chosen = config.database + "-my tool";
    program.chooserAnswers = {chosen};
    ASSERT_TRUE(client.AddToolFromCalibration(packet));
    const std::string written = config.database + "-mytool.xml";
    EXPECT_EQ(program.offlineToolField, CString(written));
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_DOUBLE_EQ(client.m_offlineTool->m_targets.GetAt(0)->m_x, 1.0); // an inch job
    // The file lies beside the database directory, not in it, so the test removes it itself.
    std::filesystem::remove(written);
}

TEST_F(HostDataTest, OfflinePartTakesTheLayerInItsFile) {
    client.m_offline = 1;
    client.m_target = 1;
    const std::string field = config.database + "-offline";
    program.offlinePartField = CString(field);
    OVIPProjector packet;
    fillProjection(packet, "Edge", 1, 3);
    ASSERT_TRUE(client.AddPlies(packet));
    // Unlike the database part, an offline part keeps the whole path with the added extension as
    // its name.
    EXPECT_EQ(client.m_offlinePart->m_name, CString(field + ".xml"));
    EXPECT_TRUE(std::filesystem::exists(field + ".xml"));
    std::filesystem::remove(field + ".xml");
    // With an empty field there is no file to take the layer, and the call has to report failure.
    program.offlinePartField = "";
    EXPECT_FALSE(client.AddPlies(packet));
}

TEST_F(HostDataTest, FilterDescriptions) {
    struct Case {
        int type;
        const char* caption;
    };
    // Only the type is set in the loop, so 12.0, 20 and 2.00 are the values the filter already
    // holds, and changing those changes the captions. The unknown type 7 reads like type 0.
    const Case cases[] = {{0, "Ply Filter:  NONE SET"},
                          {1, "Ply Filter: Min Angle 12.0 deg."},
                          {2, "Ply Filter: 20 Pts."},
                          {3, "Ply Filter: Min Dist.   2.00 in."},
                          {7, "Ply Filter:  NONE SET"}};
    for (const Case& c : cases) {
        client.m_filter->m_filterType = c.type;
        EXPECT_EQ(client.GetFilterDescription(), CString(c.caption));
    }
}

} // namespace
