// The simulated Operator and the client tool as a person runs them: the simulation on a free
// port, the client connecting, projecting a part and calibrating a tool.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> readLines(std::FILE* out) {
    std::vector<std::string> lines;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        std::string line = buffer;
        line.erase(line.find_last_not_of('\n') + 1);
        lines.push_back(line);
    }
    return lines;
}

int count(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const std::string& line : lines) {
        n += line.find(part) != std::string::npos;
    }
    return n;
}

TEST(OperatorTools, ClientProjectsAndCalibratesAgainstTheSimulation) {
    const fs::path root = fs::temp_directory_path() / ("lpt-operator-tools-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "L") << "u\np\n";
    ::chmod((root / "L").c_str(), 0600);
    std::ofstream(root / "wing.json")
        << R"({"items":[{"name":"Wing","points":[[0,0,0],[1,0,0],[2,0,0]]},)"
        << R"({"name":"B","points":[[0,1,0],[1,1,0]]},{"name":"C","points":[[0,2,0]]}]})";
    std::ofstream(root / "t1.json")
        << R"({"tools":[{"name":"T1","points":[{"name":"A","position":[1,2,3]}]}]})";
    const std::string cd = "cd '" + root.string() + "' && ";

    std::FILE* simulation =
        ::popen((cd + SIM_PROGRAM + " --port 0 --db db --login L --timeout 60").c_str(), "r");
    ASSERT_NE(simulation, nullptr);
    char first[256] = {};
    ASSERT_NE(std::fgets(first, sizeof first, simulation), nullptr);
    const std::string listening = first;
    const std::size_t at = listening.find("\"port\":");
    ASSERT_NE(at, std::string::npos) << listening;
    const std::string port = std::to_string(std::stoi(listening.substr(at + 7)));

    std::FILE* client =
        ::popen((cd + "TVX_LPT_OPERATOR_PORT=" + port +
                 " TVX_COMPUTER_NAME=localhost TVX_LPT_OPERATOR_LOGIN=L " + CLIENT_PROGRAM +
                 " --computer localhost --fields Wing.xml,, connect next projection wing.json "
                 "calibration t1.json 2>/dev/null")
                    .c_str(),
                "r");
    ASSERT_NE(client, nullptr);
    const std::vector<std::string> clientLines = readLines(client);
    EXPECT_EQ(::pclose(client), 0);
    const std::vector<std::string> simulationLines = readLines(simulation);
    EXPECT_EQ(::pclose(simulation), 0);

    EXPECT_EQ(count(clientLines, R"("event":"result")"), 4);
    EXPECT_EQ(count(clientLines, R"("ok":true,"connected":true,"offline":false,"target":0,"units":1)"), 4);
    EXPECT_EQ(count(clientLines, R"("jobName":"JobA")"), 4);
    EXPECT_EQ(count(clientLines, R"("translation":[10, 20, 30],"axes":[[1, 0, 0], [0, 1, 0], [0, 0, 1]])"),
              1);
    for (const char* request :
         {"GetOperatorDBInfo", "Login,u,***,", "SetJob,JobA", "GetSystemOrientation,1", "NextLayer",
          "SetPart,Wing", "SetLayers,Wing", "StartProjection", "SetTool,T1"}) {
        EXPECT_GE(count(simulationLines, std::string(R"("text":")") + request), 1) << request;
    }
    EXPECT_EQ(
        count(simulationLines, R"("name":"Wing","exists":true,"parses":true,"inJob":true,"inIndex":true)"),
        1);
    EXPECT_EQ(
        count(simulationLines, R"("name":"T1","exists":true,"parses":true,"inJob":true,"inIndex":true)"), 1);
    EXPECT_EQ(count(simulationLines, R"("violations":0)"), 1);
    EXPECT_EQ(count(simulationLines, "\"p\""), 0); // the password shows nowhere
    fs::remove_all(root);
}

} // namespace
