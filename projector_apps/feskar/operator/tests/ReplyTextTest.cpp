/*
 * Checks what the client does with reply texts and how it sends its toggles and projection
 * commands. A reply clears the pending flags of the keys it contains, may change the client's
 * data, and is passed on to the program as recorded events. Some tests call OnReplyText directly
 * with one line, others go through the socket with Deliver. Flags and events outlast a single
 * reply, so table tests set or clear them before each case.
 */
#include "platform/win32/BeepLog.h"
#include "platform/win32/WinUser.h"
#include "projector_apps/feskar/operator/tests/ClientFixture.h"

#include "projector_apps/feskar/files/Tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using tvx::feskar::test::ClientFixture;

// A host command handled while a toggle waits for its reply (the wait pumps the timer).
LPTOperator* g_nestedClient = nullptr;
UINT_PTR g_nestedTimer = 0;

// Stops the timer before toggling, because the toggle waits in turn and pumps timers again. Taking
// the pointer out with exchange makes a second call do nothing.
void ToggleCrossOnce(HWND, UINT, UINT_PTR, DWORD) {
    KillTimer(nullptr, g_nestedTimer);
    if (LPTOperator* client = std::exchange(g_nestedClient, nullptr)) {
        client->ToggleCross();
    }
}

class ReplyTextTest : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        ::setenv("TVX_COMPUTER_NAME", "localhost", 1);
        // The result is thrown away on purpose, so that beeps from earlier tests are not counted
        // here.
        tvx::TakeBeeps();
    }
    void TearDown() override {
        ::unsetenv("TVX_COMPUTER_NAME");
        ClientFixture::TearDown();
    }
    void SetAllFlags() {
        for (BYTE* flag : Flags()) {
            *flag = 1;
        }
    }
    // The order is fixed: it gives each flag its place in the strings of Pending(), and the
    // expected values below depend on it.
    std::vector<BYTE*> Flags() {
        return {&client.m_pendingLogin,     &client.m_pendingSetJob,        &client.m_pendingSetPart,
                &client.m_pendingSetLayers, &client.m_pendingSetTool,       &client.m_pendingStartProjection,
                &client.m_pendingNextLayer, &client.m_pendingPreviousLayer, &client.m_pendingPause,
                &client.m_pendingContinue,  &client.m_pendingCross,         &client.m_pendingFieldOfView};
    }
    // The flags still set, in the order of Flags().
    std::string Pending() {
        std::string set;
        for (BYTE* flag : Flags()) {
            set += *flag != 0 ? '1' : '0';
        }
        return set;
    }
};

TEST_F(ReplyTextTest, KeysClearTheirFlagsAndRepliesReachTheStatusList) {
    struct Case {
        const char* text;
        const char* pending;
        std::vector<std::string> status;
    };
    // A 0 marks the cleared flag: in "101111111111" it is the second, SetJob.
    // "SetPart,OK,SetLayers" clears the third and the fourth, so a key counts wherever it stands
    // in the text. The status joins items 1 and 2 with a comma, even when item 2 is missing.
    const Case cases[] = {
        {"SetJob,OK\r\n", "101111111111", {"OK\r\n, "}}, // the list removes line ends from item 2 only
        {"SetPart,OK,SetLayers\r\n", "110011111111", {"OK, SetLayers"}},
        {"StartProjection,OK,done\r\n", "111110111111", {"OK, done"}},
        {"SetCrossField,OK,done\r\n", "111111111101", {"OK, done"}},
        {"LaserGroupChanged\r\n", "111111111111", {}},
        {"GetOperatorVersion,2.5\r\n", "111111111111", {"2.5\r\n, "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetAllFlags();
        program.events.clear();
        client.OnReplyText(c.text);
        EXPECT_EQ(Pending(), c.pending);
        EXPECT_EQ(program.StatusLines(), c.status);
    }
}

TEST_F(ReplyTextTest, DatabaseInfoKeepsTheColonOnlyForThisComputer) {
    struct Case {
        const char* computer;
        const char* path;
    };
    // The computer's name is "localhost" in these tests, so "LOCALHOST" matches without regard to
    // case and keeps "C:\LPT". For OPS1 the colon is removed, which leaves "C\LPT".
    const Case cases[] = {{"LOCALHOST", "C:\\LPT"}, {"OPS1", "C\\LPT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.computer);
        program.operatorComputer = c.computer;
        program.events.clear();
        client.m_pendingDatabaseInfo = 1;
        client.OnReplyText("GetOperatorDBInfo,OK,C:\\LPT,JobA\r\n");
        EXPECT_EQ(client.m_databasePath, CString(c.path));
        EXPECT_EQ(client.m_jobName, CString("JobA"));
        EXPECT_EQ(client.m_pendingDatabaseInfo, 0);
        EXPECT_EQ(program.StatusLines(),
                  (std::vector<std::string>{std::string("DB,  ") + c.path, "Job,  JobA"}));
    }
    // Only the line end leaves the job name, however long it is.
    client.OnReplyText("GetOperatorDBInfo,OK,C:\\LPT,J\n");
    EXPECT_EQ(client.m_jobName, CString("J"));
}

TEST_F(ReplyTextTest, VersionSetsTheCaption) {
    // The spaces before the line end must not reach the caption.
    client.OnReplyText("GetOperatorVersion,2.5   \r\n");
    ASSERT_FALSE(program.events.empty());
    EXPECT_EQ(program.events.back().kind, "caption");
    EXPECT_EQ(program.events.back().text, "LPT Operator v.2.5");
}

TEST_F(ReplyTextTest, AnOrientationIsItsHeaderAndTheNextFourLines) {
    const std::vector<std::string> lines = {">GetSystemOrientation,1\r\n", "10,20,30\r\n", "1,0,0\r\n",
                                            "0,1,0\r\n", "0,0,1\r\n"};
    client.m_pendingOrientation = 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        client.OnReplyText(lines[i].c_str());
        // The transform turns valid only with the fifth line: for i = 0 to 3 it must still be
        // invalid, at i = 4 valid.
        EXPECT_EQ(client.m_tool->m_transformValid == 0, i + 1 < lines.size());
    }
    EXPECT_EQ(client.m_pendingOrientation, 0);
    ASSERT_EQ(client.m_tool->m_transformValid, 1);
    const Transform* transform = &client.m_tool->m_transform;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // An identity matrix looks the same when rows and columns are swapped; the next test
            // uses one that does not.
            EXPECT_EQ(transform->M[row][col], row == col ? 1.0 : 0.0);
        }
    }
    EXPECT_EQ(transform->GetTranslation().x, 10.0);
    EXPECT_EQ(transform->GetTranslation().y, 20.0);
    EXPECT_EQ(transform->GetTranslation().z, 30.0);
    ASSERT_EQ(program.events.size(), 2u);
    EXPECT_EQ(program.events[0].kind, "transform");
    EXPECT_EQ(program.events[1].text, "Updating Projector Transform in OV");
}

TEST_F(ReplyTextTest, ColumnsOfTheMatrixAreTheAxes) {
    client.m_pendingOrientation = 1;
    // After the translation the lines are the matrix rows (0,-1,0), (1,0,0) and (0,0,1). Read down
    // the columns, the X axis is (0,1,0) and the Y axis (-1,0,0).
    Deliver(">GetSystemOrientation,1\r\n1,2,3\r\n0,-1,0\r\n1,0,0\r\n0,0,1\r\n");
    ASSERT_EQ(client.m_tool->m_transformValid, 1);
    ASSERT_EQ(program.events.front().kind, "transform");
    const auto& axes = program.events.front().axes;
    EXPECT_EQ(axes[0][0], 0.0); // X axis: items 3, 6, 9
    EXPECT_EQ(axes[0][1], 1.0);
    EXPECT_EQ(axes[1][0], -1.0); // Y axis: items 4, 7, 10
    EXPECT_EQ(axes[2][2], 1.0);
}

TEST_F(ReplyTextTest, OrientationsThatAreNotTaken) {
    const char* texts[] = {
        "GetSystemOrientation,1\r\n10,20,30\r\n1,0,0\r\n0,1,0\r\n0,0,1\r\n", // header at the first character
        ">GetSystemOrientation,1\r\n10,x,30\r\n1,0,0\r\n0,1,0\r\n0,0,1\r\n", // not a number
        ">GetSystemOrientation,1\r\n10,nan,30\r\n1,0,0\r\n0,1,0\r\n0,0,1\r\n",
        ">GetSystemOrientation,1\r\n10,20\r\n1,0,0\r\n0,1,0\r\n0,0,1\r\n", // eleven numbers
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        client.m_pendingOrientation = 1;
        Deliver(text);
        EXPECT_EQ(client.m_tool->m_transformValid, 0);
        // A refused orientation leaves the request pending but sets the line count back to 0, so
        // the next header starts afresh and no lines of the bad one are mixed in.
        EXPECT_EQ(client.m_pendingOrientation, 1);
        EXPECT_EQ(client.m_orientationLines, 0);
    }
}

TEST_F(ReplyTextTest, AlignmentChangeBeepsOnceAndAsksForTheOrientationOnce) {
    client.m_pendingAutoAlignment = 1;
    // Handling this reply makes the client send a command of its own, so the request goes out
    // without any call from the test.
    Deliver("LaserAlignmentChanged\r\n");
    EXPECT_EQ(client.m_pendingAutoAlignment, 0);
    EXPECT_EQ(tvx::TakeBeeps(), (std::vector<UINT>{0x30}));
    EXPECT_EQ(Sent(), ">GetSystemOrientation,1\r\n");
    EXPECT_TRUE(program.StatusLines().empty());
}

TEST_F(ReplyTextTest, TogglesAlternateAndExcludeEachOther) {
    client.ToggleCross();
    client.ToggleCross();
    client.ToggleCross();
    client.ToggleFieldOfView();
    EXPECT_EQ(Sent(),
              ">SetCrossField,1,1\r\n>SetCrossField,1,0\r\n>SetCrossField,1,1\r\n>SetFieldOfView,1,1\r\n");
    // The cross was on after its third toggle. Asking for the field of view resets its switch
    // without sending a SetCrossField to turn it off.
    EXPECT_EQ(client.m_crossSwitch, 0);
    EXPECT_EQ(client.m_fieldOfViewSwitch, 1);
    EXPECT_EQ(program.StatusLines(),
              (std::vector<std::string>{"CenterCross command sent...", "CenterCross command sent...",
                                        "CenterCross command sent...", "FieldOfView command sent..."}));
}

TEST_F(ReplyTextTest, ACrossToggleWhileAnotherWaitsSwitchesTheCrossBackOff) {
    g_nestedClient = &client;
    // Without a window the system picks the timer's id, so the returned value has to be kept for
    // KillTimer.
    g_nestedTimer = SetTimer(nullptr, 0, 0, &ToggleCrossOnce);
    client.ToggleCross();
    EXPECT_EQ(g_nestedClient, nullptr);
    // The outer toggle flips the switch before it waits, so the nested one finds the cross on and
    // sends 0. The outer one must not write the switch again after its wait, or it would end at 1.
    EXPECT_EQ(Sent(), ">SetCrossField,1,1\r\n>SetCrossField,1,0\r\n");
    EXPECT_EQ(client.m_crossSwitch, 0);
}

TEST_F(ReplyTextTest, ProjectionCommandsWaitOutTheirTimeOutsSilently) {
    const std::uint64_t start = clock.NowMs();
    client.PauseProjection();
    // No reply is delivered, so the call returns only after its 10 s are over, and it clears its
    // flag even then.
    EXPECT_GE(clock.NowMs() - start, 10000u);
    EXPECT_EQ(client.m_pendingPause, 0);
    client.ProjectNextLayer();
    client.ProjectPreviousLayer();
    client.ContinueProjection();
    client.StartProjection();
    EXPECT_EQ(
        Sent(),
        ">PauseProjection\r\n>NextLayer\r\n>PreviousLayer\r\n>ContinueProjection\r\n>StartProjection\r\n");
}

} // namespace
