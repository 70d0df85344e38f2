/*
 * Drives a SimulatedOperator over a loopback socket and checks the reply bytes, the exit code and
 * the JSON records it reports. Run blocks while it serves, so the tests with a client put it on a
 * second thread and play the client on their own. That thread appends to the fixture's records
 * through the callback, so these tests look at records after joining it.
 */
#include "sim/lptoperator/SimulatedOperator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace tvx::sim;

class SimulatedOperatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's
        // directories; the removal clears what an earlier process with the same id may have left.
        m_root = std::filesystem::temp_directory_path() / ("lpt-sim-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        config.database = (m_root / "db").string();
        config.loginFile = (m_root / "login").string();
        std::filesystem::create_directories(m_root);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a simulation is built.
        std::ofstream(config.loginFile) << "u\npw\n";
        config.timeoutMs = 10000;
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Sends the bytes, reads until the simulation has answered `replies` lines, closes; the exit code.
    int Exchange(const std::string& bytes, int replies, std::string& received) {
        SimulatedOperator simulation(config, [this](const std::string& line) { records.push_back(line); });
        int exit = -1;
        std::thread run([&] { exit = simulation.Run(); });
        auto connection = ConnectLoopback(simulation.Port());
        EXPECT_TRUE(connection.has_value());
        if (connection) {
            ::send(connection->Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            // Counting line feeds over everything received copes with replies that the stream
            // splits or merges, so the caller has to pass an empty string.
            while (std::count(received.begin(), received.end(), '\n') < replies) {
                char chunk[256];
                const ssize_t n = ::recv(connection->Get(), chunk, sizeof chunk, 0);
                if (n <= 0) {
                    break;
                }
                received.append(chunk, static_cast<std::size_t>(n));
            }
        }
        // Closing before the join gives the simulation the end of the stream; after the join, exit
        // and records can be read from this thread.
        connection.reset();
        run.join();
        return exit;
    }
    bool Recorded(const std::string& part) const {
        for (const std::string& record : records) {
            if (record.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    OperatorConfig config;
    std::vector<std::string> records;
    std::filesystem::path m_root;
};

TEST_F(SimulatedOperatorTest, PlainRepliesOneSendEach) {
    std::string received;
    // Ten lines answer six commands, because GetSystemOrientation gives five: its echo and four
    // rows. An unknown command gets an error reply but is no violation.
    EXPECT_EQ(Exchange(">GetOperatorVersion\r\n>GetOperatorDBInfo\r\n>Login,u,pw,x\r\n>SetJob,JobA\r\n"
                       ">GetSystemOrientation,1\r\n>Bogus,1\r\n",
                       10, received),
              0);
    const std::string path = config.database + "/";
    EXPECT_EQ(received,
              "GetOperatorVersion,2.5\r\nGetOperatorDBInfo,OK," + path +
                  ",JobA\r\nLogin,OK,done\r\nSetJob,OK,done\r\n>GetSystemOrientation,1\r\n10,20,30\r\n"
                  "1,0,0\r\n0,1,0\r\n0,0,1\r\nBogus,1,Error,Unknown\r\n");
    EXPECT_TRUE(Recorded("\"text\":\"Login,u,***,x\""));
    EXPECT_FALSE(Recorded("pw"));
    EXPECT_TRUE(
        Recorded("\"event\":\"db\",\"command\":\"SetJob\",\"name\":\"JobA\",\"exists\":true,\"parses\":true,"
                 "\"inJob\":true,\"inIndex\":true"));
    EXPECT_TRUE(Recorded("\"event\":\"summary\",\"commands\":6,\"violations\":0"));
}

TEST_F(SimulatedOperatorTest, ViolationsAreRecordedAndFailTheRun) {
    std::string received;
    // The read stops after three line feeds although four commands are sent, so the reply check
    // covers the first three.
    EXPECT_EQ(Exchange("NextLayer\r\n>PreviousLayer\n>Set\x01Job\r\n>Login,u,bad,x\r\n", 3, received),
              kOperatorFailed);
    EXPECT_TRUE(Recorded("no \\\">\\\""));
    EXPECT_TRUE(Recorded("no CR before LF"));
    EXPECT_TRUE(Recorded("byte 0x01 outside 0x20-0x7E"));
    EXPECT_EQ(received, "NextLayer,OK,done\r\nPreviousLayer,OK,done\r\nSet\x01Job,Error,Unknown\r\n");
    // Each of the three faults above counts once; the login with another password adds none.
    EXPECT_TRUE(Recorded("\"violations\":3,\"timedOut\":false,\"exit\":1"));
}

TEST_F(SimulatedOperatorTest, NobodyComingEndsWithTheTimeOut) {
    config.timeoutMs = 50;
    SimulatedOperator simulation(config, [this](const std::string& line) { records.push_back(line); });
    // No client is needed, so Run may block this thread; 50 ms appears as 0.05 s in the message.
    EXPECT_EQ(simulation.Run(), kOperatorFailed);
    EXPECT_TRUE(Recorded("\"timedOut\":true"));
    EXPECT_EQ(simulation.Failure(), "time-out: no client connected within 0.05 s");
}

} // namespace

TEST_F(SimulatedOperatorTest, ALineOfItsOwnGoesToTheConnectedClientAtOnce) {
    SimulatedOperator simulation(config, [this](const std::string& line) { records.push_back(line); });
    EXPECT_FALSE(simulation.SendLine("LaserAlignmentChanged")); // nobody connected yet
    int exit = -1;
    std::thread run([&] { exit = simulation.Run(); });
    auto connection = ConnectLoopback(simulation.Port());
    ASSERT_TRUE(connection.has_value());
    // Reading one byte at a time leaves the following line in the socket. The line feed is dropped
    // and the carriage return kept, hence the \r in the expected texts.
    const auto readLine = [&] {
        std::string line;
        char c = 0;
        while (::recv(connection->Get(), &c, 1, 0) == 1 && c != '\n') {
            line += c;
        }
        return line;
    };
    // A reply shows that the session is being served.
    const std::string request = ">GetOperatorVersion\r\n";
    ::send(connection->Get(), request.data(), request.size(), MSG_NOSIGNAL);
    EXPECT_EQ(readLine(), "GetOperatorVersion,2.5\r");
    EXPECT_TRUE(simulation.SendLine("LaserAlignmentChanged"));
    EXPECT_EQ(readLine(), "LaserAlignmentChanged\r");
    connection.reset();
    run.join();
    EXPECT_EQ(exit, 0);
    EXPECT_TRUE(Recorded("\"dir\":\"out\",\"text\":\"LaserAlignmentChanged\\u000d\\u000a\""));
}
