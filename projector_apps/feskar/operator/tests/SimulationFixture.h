// The Operator client against the simulated Operator on a thread of the test, with the login file,
// port and computer name in the environment and time on the simulation's quiet clock.
#pragma once

#include "platform/rudave/ProgressJournal.h"
#include "platform/win32/BeepLog.h"
#include "platform/win32/MessageSink.h"
#include "projector_apps/feskar/operator/LPSocket.h"
#include "projector_apps/feskar/operator/LPTOperator.h"
#include "projector_apps/feskar/operator/RecordingProgram.h"
#include "sim/lptoperator/QuietClock.h"
#include "sim/lptoperator/SimulatedOperator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tvx::feskar::test {

// Runs an LPTOperator client on the test's thread while a SimulatedOperator runs on a second one,
// joined by a port number handed over in an environment variable. SetUp prepares a scratch folder
// and resets the process-wide logs; a test may then change `config`, call Start, use `client`, and
// call Finish for the simulation's exit value. The simulation's log callback appends lines to
// m_records under m_recordsLock, and Records and Requests work on copies of them. TearDown calls
// Finish itself, so a test that does not need the exit value can leave it out.
class SimulationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep runs side by side apart, as in "feskar-sim-4242-SomeTest";
        // the removal below clears what an earlier process with the same id left behind.
        m_root = std::filesystem::temp_directory_path() /
                 ("feskar-sim-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        m_login = (m_root / "login").string();
        std::ofstream(m_login) << "u\np\n";
        ::chmod(m_login.c_str(), 0600);
        ::setenv("TVX_LPT_OPERATOR_LOGIN", m_login.c_str(), 1);
        ::setenv("TVX_COMPUTER_NAME", "localhost", 1);
        MessageSink::Instance().ClearRecords();
        MessageSink::Instance().SetMessageBoxAnswers({});
        ProgressJournal::Instance().Clear();
        ProgressJournal::Instance().SetEcho(false);
        TakeBeeps();
        config.database = (m_root / "db").string();
        config.loginFile = m_login;
        config.timeoutMs = 60000;
        client.SetProgram(&program);
    }
    void TearDown() override {
        // The thread has to end first, so that the environment and the folder change when the
        // simulation no longer runs.
        Finish();
        ::unsetenv("TVX_LPT_OPERATOR_PORT");
        ::unsetenv("TVX_LPT_OPERATOR_LOGIN");
        ::unsetenv("TVX_COMPUTER_NAME");
        ProgressJournal::Instance().SetEcho(true);
        std::filesystem::remove_all(m_root);
    }

    // Starts the simulation with `config`; the client's time runs on its quiet clock from now on.
    void Start() {
        {
            std::lock_guard hold(m_recordsLock);
            m_records.clear();
        }
        // The callback is called from the simulation's thread during Run, while the test may be
        // reading, hence the lock.
        m_simulation = std::make_unique<sim::SimulatedOperator>(config, [this](const std::string& line) {
            std::lock_guard hold(m_recordsLock);
            m_records.push_back(line);
        });
        ::setenv("TVX_LPT_OPERATOR_PORT", std::to_string(m_simulation->Port()).c_str(), 1);
        // The quiet clock is built on the simulation and the scoped clock on the quiet clock, so
        // this order is fixed.
        m_clock.emplace(*m_simulation);
        m_scopedClock.emplace(*m_clock);
        m_thread = std::thread([this] { m_exit = m_simulation->Run(); });
    }
    // Closes the client's connection and waits for the simulation to end.
    int Finish() {
        client.m_socket.reset();
        // Not joinable before Start or after an earlier Finish; a second call then just returns
        // the stored value, which is how TearDown can follow a test's own Finish.
        if (m_thread.joinable()) {
            m_simulation->Stop();
            m_thread.join();
        }
        m_scopedClock.reset();
        return m_exit;
    }
    std::vector<std::string> Records() {
        // Returns a copy made under the lock, so the caller can loop over it while the simulation
        // goes on appending.
        std::lock_guard hold(m_recordsLock);
        return m_records;
    }
    // The "text" of every request the simulation received.
    std::vector<std::string> Requests() {
        std::vector<std::string> texts;
        for (const std::string& record : Records()) {
            if (record.find("\"dir\":\"in\"") == std::string::npos) {
                continue;
            }
            // 8 is the length of the searched key `"text":"`, so `at` is the first character of
            // the value, which runs to the next quote: `"text":"SetPart,Wing"` gives SetPart,Wing.
            const std::size_t at = record.find("\"text\":\"") + 8;
            texts.push_back(record.substr(at, record.find('"', at) - at));
        }
        return texts;
    }
    std::vector<std::string> ProgressTexts() {
        std::vector<std::string> texts;
        for (const auto& report : ProgressJournal::Instance().Reports()) {
            if (!report.text.empty()) {
                texts.push_back(report.text);
            }
        }
        return texts;
    }
    // Compares whole texts, so a part of a report's text does not count as shown.
    bool Shown(const std::string& text) {
        for (const std::string& shown : ProgressTexts()) {
            if (shown == text) {
                return true;
            }
        }
        return false;
    }
    std::string DatabasePath() const { return config.database + "/"; }

    sim::OperatorConfig config;
    LPTOperator client;
    RecordingProgram program{client};

private:
    std::filesystem::path m_root;
    std::string m_login;
    std::unique_ptr<sim::SimulatedOperator> m_simulation;
    std::optional<sim::QuietClock> m_clock;
    std::optional<ScopedClock> m_scopedClock;
    // Must be joined before the fixture is destroyed, since destroying a joinable std::thread ends
    // the process; Finish does it.
    std::thread m_thread;
    // Written on the simulation's thread and read after the join, so it needs no lock; stays -1
    // until Run has returned.
    int m_exit = -1;
    std::mutex m_recordsLock;
    std::vector<std::string> m_records;
};

} // namespace tvx::feskar::test
