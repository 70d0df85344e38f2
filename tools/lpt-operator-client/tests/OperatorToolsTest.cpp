// The simulated Operator and the client tool as a person runs them: the simulation on a free
// port, the client connecting, projecting a part and calibrating a tool.
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(OperatorTools, ClientProjectsAndCalibratesAgainstTheSimulation) {
    // The process id keeps test runs side by side apart; a folder left by an earlier process with
    // the same id is cleared first.
    const fs::path root = fs::temp_directory_path() / ("lpt-operator-tools-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // User and password, one a line, in a file only its owner may read or write. The temporary
    // stream closes at the end of the statement, so the file is complete before either program
    // starts.
    std::ofstream(root / "L") << "u\np\n";
    ::chmod((root / "L").c_str(), 0600);
    std::ofstream(root / "wing.json")
        << R"({"items":[{"name":"Wing","points":[[0,0,0],[1,0,0],[2,0,0]]},)"
        << R"({"name":"B","points":[[0,1,0],[1,1,0]]},{"name":"C","points":[[0,2,0]]}]})";
    std::ofstream(root / "t1.json")
        << R"({"tools":[{"name":"T1","points":[{"name":"A","position":[1,2,3]}]}]})";
    tvx::test::StartedCommand simulation(std::string(SIM_PROGRAM) +
                                             " --port 0 --db db --login L --timeout 60",
                                         {.errors = tvx::test::ErrorOutput::pass, .folder = root.string()});
    // Port 0 leaves the choice to the system, so the real port has to be read from the first line
    // printed before the client can be started.
    const std::string listening = simulation.ReadLine().value_or("");
    const std::size_t at = listening.find("\"port\":");
    ASSERT_NE(at, std::string::npos) << listening;
    // The 7 skips the characters of "port": including its quotes and colon, and stoi stops at the
    // first character after the digits.
    const std::string port = std::to_string(std::stoi(listening.substr(at + 7)));

    // Both programs run in the test folder, which is why the file names are relative. The fields
    // set just the projector part and leave the two offline names empty.
    const tvx::test::CommandRun client = tvx::test::RunCommand(
        "TVX_LPT_OPERATOR_PORT=" + port + " TVX_COMPUTER_NAME=localhost TVX_LPT_OPERATOR_LOGIN=L " +
            CLIENT_PROGRAM +
            " --computer localhost --fields Wing.xml,, connect next projection wing.json "
            "calibration t1.json",
        {.folder = root.string()});
    EXPECT_EQ(client.exit, 0);
    const tvx::test::CommandRun simulated = simulation.Finish();
    EXPECT_EQ(simulated.exit, 0);

    // Four steps, so four results; the counts of 4 below mean that each step, from connect on,
    // already shows the connection and the job.
    EXPECT_EQ(client.Count(R"("event":"result")"), 4);
    EXPECT_EQ(client.Count(R"("ok":true,"connected":true,"offline":false,"target":0,"units":1)"), 4);
    EXPECT_EQ(client.Count(R"("jobName":"JobA")"), 4);
    EXPECT_EQ(client.Count(R"("translation":[10, 20, 30],"axes":[[1, 0, 0], [0, 1, 0], [0, 0, 1]])"), 1);
    for (const char* request :
         {"GetOperatorDBInfo", "Login,u,***,", "SetJob,JobA", "GetSystemOrientation,1", "NextLayer",
          "SetPart,Wing", "SetLayers,Wing", "StartProjection", "SetTool,T1"}) {
        // Matches from the start of the text, so arguments may follow the request. A request may
        // be sent more than once.
        EXPECT_GE(simulated.Count(std::string(R"("text":")") + request), 1) << request;
    }
    EXPECT_EQ(simulated.Count(R"("name":"Wing","exists":true,"parses":true,"inJob":true,"inIndex":true)"), 1);
    EXPECT_EQ(simulated.Count(R"("name":"T1","exists":true,"parses":true,"inJob":true,"inIndex":true)"), 1);
    EXPECT_EQ(simulated.Count(R"("violations":0)"), 1);
    EXPECT_EQ(simulated.Count("\"p\""), 0); // the password shows nowhere
    fs::remove_all(root);
}

} // namespace
