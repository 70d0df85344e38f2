/*
 * Runs the client against a simulated Operator and checks both ends: the client's state, events,
 * progress texts and message boxes, and the requests the simulation received. Tests adjust config
 * before Start, and those that compare the requests call Finish first. The expected request lists
 * also prove what was not sent, since they are compared whole.
 */
#include "platform/win32/WinUser.h"
#include "projector_apps/feskar/operator/Blocking.h"
#include "projector_apps/feskar/operator/tests/SimulationFixture.h"

#include "projector_apps/feskar/files/Tool.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using tvx::feskar::test::SimulationFixture;

class ClientAgainstSimulationTest : public SimulationFixture {
protected:
    // The requests of a complete connect, in order. Later tests append to this list or expect only
    // its beginning, depending on where the sequence stops. The password is expected as "***".
    std::vector<std::string> ConnectRequests() {
        return {"GetOperatorDBInfo", "Login,u,***," + DatabasePath(), "SetJob,JobA",
                "GetSystemOrientation,1"};
    }
    // Expects exactly one report, with unit axes; the count catches a report that is missing or
    // sent twice, which the value checks alone would let through.
    void ExpectTransform10_20_30() {
        int transforms = 0;
        for (const auto& event : program.events) {
            if (event.kind != "transform") {
                continue;
            }
            ++transforms;
            EXPECT_EQ(event.translation[0], 10.0);
            EXPECT_EQ(event.translation[1], 20.0);
            EXPECT_EQ(event.translation[2], 30.0);
            for (int axis = 0; axis < 3; ++axis) {
                for (int row = 0; row < 3; ++row) {
                    EXPECT_EQ(event.axes[axis][row], axis == row ? 1.0 : 0.0);
                }
            }
        }
        EXPECT_EQ(transforms, 1);
    }
};

TEST_F(ClientAgainstSimulationTest, ConnectSequenceHoweverTheRepliesArrive) {
    // The scripts vary how the replies arrive: in pieces, late, or with another line ahead. State,
    // events and requests must come out the same for each.
    const char* scripts[] = {"", "GetSystemOrientation split 5", "GetOperatorDBInfo split 3",
                             "preline LaserGroupChanged", "GetSystemOrientation delay 300\nSetJob split 2"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        // The fixture's objects live through all rounds, so the script, the connected flag and the
        // events are reset. Without the clearing, the second round would count two transforms.
        config.script = {};
        std::istringstream in(script);
        std::string error;
        ASSERT_TRUE(config.script.Load(in, error)) << error;
        client.m_connected = 0;
        program.events.clear();
        Start();
        ASSERT_TRUE(client.ConnectToOperator());
        EXPECT_EQ(client.m_connected, 1);
        EXPECT_EQ(client.m_offline, 0);
        EXPECT_EQ(client.m_units, 1);
        EXPECT_EQ(client.m_jobName, CString("JobA"));
        EXPECT_EQ(client.m_databasePath, CString(DatabasePath()));
        ExpectTransform10_20_30();
        // The orientation's numbers are data for the tool and must not turn up in the status list,
        // not even as a piece of a split reply.
        for (const std::string& line : program.StatusLines()) {
            EXPECT_EQ(line.find("20,30"), std::string::npos) << line;
        }
        EXPECT_EQ(Finish(), 0);
        EXPECT_EQ(Requests(), ConnectRequests());
    }
}

TEST_F(ClientAgainstSimulationTest, RefusedConnectionOffersToWorkOffline) {
    config.script.refuse = true;
    Start();
    // The answers are used in order: Yes for the first attempt, which then counts as a success in
    // offline mode, and No for the second, which fails and leaves the client online.
    tvx::MessageSink::Instance().SetMessageBoxAnswers({IDYES, IDNO});
    EXPECT_TRUE(client.ConnectToOperator());
    EXPECT_EQ(client.m_offline, 1);
    EXPECT_EQ(client.m_target, 1);
    // Back to online, because an offline client returns true without trying to connect and the
    // second box would never appear.
    client.m_offline = 0;
    client.m_target = 0;
    EXPECT_FALSE(client.ConnectToOperator());
    EXPECT_EQ(client.m_offline, 0);
    const auto boxes = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(boxes.size(), 2u);
    // 10061 is WSAECONNREFUSED, the Winsock code for a refused connection.
    EXPECT_EQ(boxes[0].text,
              "lptSocket->Connect returned false... error 10061\nCheck IP, or Operator may not be "
              "running.\n\nWork Offline?");
    // The low four bits of a message box type select its buttons; the higher bits hold the icon
    // and other options.
    EXPECT_EQ(boxes[0].type & 0x0Fu, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Requests().empty());
}

// There is no Start here: the offline client must return before it creates a socket or shows any
// progress text.
TEST_F(ClientAgainstSimulationTest, OfflineClientConnectsNothing) {
    client.m_offline = 1;
    EXPECT_TRUE(client.ConnectToOperator());
    EXPECT_EQ(client.m_socket, nullptr);
    EXPECT_TRUE(ProgressTexts().empty());
}

TEST_F(ClientAgainstSimulationTest, UnansweredLoginEndsTheSequence) {
    config.script.commands["Login"].silent = true;
    Start();
    EXPECT_FALSE(client.ConnectToOperator());
    EXPECT_EQ(client.m_connected, 0);
    EXPECT_TRUE(Shown("Could not Log In."));
    EXPECT_EQ(Finish(), 0);
    // The list ends at the login: without an answer to it, the client must not go on to set the
    // job.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"GetOperatorDBInfo", "Login,u,***," + DatabasePath()}));
}

// The client sees a wrong login as silence, so it ends with the same text as an unanswered one.
TEST_F(ClientAgainstSimulationTest, WrongLoginIsNotAnswered) {
    config.loginFile.clear(); // the simulation then knows no user
    Start();
    EXPECT_FALSE(client.ConnectToOperator());
    EXPECT_TRUE(Shown("Could not Log In."));
}

// The mode 0644 lets group and others read the file, so LoadOperatorLogin refuses it. The request
// list shows that the client then sends no login at all.
TEST_F(ClientAgainstSimulationTest, LoginFileOthersCanReadIsRefused) {
    ::chmod(std::getenv("TVX_LPT_OPERATOR_LOGIN"), 0644);
    Start();
    EXPECT_FALSE(client.ConnectToOperator());
    EXPECT_TRUE(Shown("Could not Log In."));
    const auto boxes = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("can be used by others than its owner"), std::string::npos);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"GetOperatorDBInfo"}));
}

// Unlike the login, the orientation is not needed for a connection: the client reports the
// failure, stays connected and leaves the tool's transform invalid.
TEST_F(ClientAgainstSimulationTest, MissingOrientationLeavesTheClientOnline) {
    const char* scripts[] = {"GetSystemOrientation silent", "header-at-0"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        config.script = {};
        std::istringstream in(script);
        std::string error;
        ASSERT_TRUE(config.script.Load(in, error)) << error;
        // Cleared so that a text from the first script cannot satisfy the check for the second.
        tvx::ProgressJournal::Instance().Clear();
        Start();
        EXPECT_TRUE(client.ConnectToOperator());
        EXPECT_EQ(client.m_connected, 1);
        EXPECT_EQ(client.m_tool->m_transformValid, 0);
        EXPECT_TRUE(Shown("Could not get projector orientation."));
        EXPECT_EQ(Finish(), 0);
    }
}

TEST_F(ClientAgainstSimulationTest, InchJobGivesUnitsZero) {
    config.inches = true;
    // Starts at the value for millimetres, so the 0 checked below must come from the job's
    // parameters.
    client.m_units = 1;
    Start();
    ASSERT_TRUE(client.ConnectToOperator());
    EXPECT_EQ(client.m_units, 0);
}

TEST_F(ClientAgainstSimulationTest, AlignmentChangeBeepsOnceAndReadsTheOrientationOnce) {
    Start();
    ASSERT_TRUE(client.ConnectToOperator());
    // The flag is raised before the command goes out, and Blocking watches it through the pointer;
    // raised afterwards, it could overwrite an answer that had already come.
    client.m_pendingAutoAlignment = 1;
    ASSERT_TRUE(client.SendCommand("StartAutoAlignment"));
    EXPECT_TRUE(Blocking(120.0, &client.m_pendingAutoAlignment).Wait());
    // The vector holds one element, so a second beep for the same change would fail the test.
    EXPECT_EQ(tvx::TakeBeeps(), (std::vector<UINT>{0x30}));
    EXPECT_EQ(Finish(), 0);
    std::vector<std::string> expected = ConnectRequests();
    expected.push_back("StartAutoAlignment");
    // One further orientation request follows the change, in addition to the one from connecting.
    expected.push_back("GetSystemOrientation,1");
    EXPECT_EQ(Requests(), expected);
}

TEST_F(ClientAgainstSimulationTest, CommandsAfterConnectAndTheVersionCaption) {
    Start();
    ASSERT_TRUE(client.ConnectToOperator());
    ASSERT_TRUE(client.SendCommand("GetOperatorVersion"));
    client.ProjectNextLayer();
    client.ToggleCross();
    // The request carries only the bare name: folder and extension of "D:\LPT\PARTS\Wing.xml" are
    // cut off, which leaves "Wing".
    EXPECT_TRUE(client.SetPart("D:\\LPT\\PARTS\\Wing.xml"));
    EXPECT_EQ(Finish(), 0);
    std::vector<std::string> expected = ConnectRequests();
    for (const char* request : {"GetOperatorVersion", "NextLayer", "SetCrossField,1,1", "SetPart,Wing"}) {
        expected.push_back(request);
    }
    EXPECT_EQ(Requests(), expected);
    // The caption may come anywhere among the events, so the loop looks for one match and ignores
    // the others.
    bool captioned = false;
    for (const auto& event : program.events) {
        captioned = captioned || (event.kind == "caption" && event.text == "LPT Operator v.2.5");
    }
    EXPECT_TRUE(captioned);
}

} // namespace
