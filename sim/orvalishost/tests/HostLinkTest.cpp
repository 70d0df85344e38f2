/*
 * Tests the instrument's end of the host link against a simulated host in the same process: logon
 * under several host policies, commands and their answers, nested message loops, broken
 * connections, sending from several threads, and the saved settings. Link joins a host and a
 * TestInstrument that is already told where to connect. The instrument handles incoming packets
 * while the test's thread pumps messages, so a test sends from the host, pumps until the
 * instrument has seen the packet, and only then waits for the answer at the host. Message box
 * answers are queued beforehand in the shared sink.
 */
#include "platform/hostlink/OVInstBase.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/rudave/Delay.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinUser.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tvx::sim::HostConfig;
using tvx::sim::HostFrame;
using tvx::sim::LogonPolicy;
using tvx::sim::Millis;
using tvx::sim::OrvalisHost;

constexpr Millis kBound{10000}; // a bound for failures only; nothing waits for it to pass

// Answers "Fail..." with 3, "Delay S" with 2 after Delay(S, 1), "Modal" with 2 after a nested
// message loop that ends with the next command, others with 2.
class TestInstrument : public OVInstBase {
public:
    TestInstrument() : OVInstBase(1, 1) { SetProgramName("Test"); }

    // Stands in for a person who confirms the dialog: it counts the call and returns 1, so a
    // repeated logon goes on with the host already set.
    int PopLogonDialog() override {
        ++dialogs;
        return 1;
    }
    int OpCheck(CString& command) override {
        // Recorded before the command runs, so the count grows as soon as a command begins, even
        // one nested inside another; the tests and the "Modal" case wait on that.
        commands.push_back(command.str());
        const std::string text = command.str();
        if (text.rfind("Delay ", 0) == 0) {
            // The number starts after the six characters of "Delay ", so "Delay 2" gives 2.
            Delay(std::atof(text.c_str() + 6), 1);
        } else if (text == "Modal") {
            // Taken after this command was added: with "Modal" as the first command it is 1, and
            // the loop ends when a second one makes it 2.
            const std::size_t before = commands.size();
            pumpUntil([&] { return commands.size() > before; });
        }
        // Reached only after a nested loop or delay has returned, so a command that ran inside has
        // already reported its completion.
        ProcessCompleted(text.rfind("Fail", 0) == 0 ? 3 : 2);
        return 1;
    }
    int OnOVIPSignOn(OVIPSignOn& packet) override {
        m_signOnId = packet.id;
        // Joined into one text for comparison, as in "Coll/KST 1".
        signOns.push_back(packet.collection.str() + "/" + packet.instrumentName.str());
        return 1;
    }
    void OnHeartbeatStopped() override {
        heartbeatStopped = true;
        OVInstBase::OnHeartbeatStopped();
    }

    // Runs the thread's messages until the condition holds (a quit message ends it too).
    static bool pumpUntil(const std::function<bool()>& done) {
        // The limit uses the real steady clock, so it still holds in tests that put a manual clock
        // in place.
        const auto end = std::chrono::steady_clock::now() + kBound;
        MSG msg;
        while (!done() && std::chrono::steady_clock::now() < end) {
            // Waits in short slices, so the condition and the time limit are looked at again even
            // when no message arrives.
            WaitMessageFor(100);
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    // The quit message has been removed from the queue by now, and the result is
                    // whatever the condition says at this point.
                    return done();
                }
                DispatchMessageW(&msg);
            }
        }
        return done();
    }

    int dialogs = 0;
    bool heartbeatStopped = false;
    std::vector<std::string> commands;
    std::vector<std::string> signOns;
};

struct Link {
    explicit Link(HostConfig config) : host(std::move(config)) {
        // With the host named as if on the command line, the first Logon needs no dialog; the
        // tests check this through the `dialogs` count.
        instrument.m_commandLine.named = true;
        instrument.m_commandLine.host = "127.0.0.1";
        instrument.m_commandLine.port = host.Port();
        instrument.m_commandLine.index = 0;
        // The sink outlives each test, so the records and answers of the previous one are replaced
        // here. Tests that need another answer set it after building the Link.
        tvx::MessageSink::Instance().ClearRecords();
        tvx::MessageSink::Instance().SetMessageBoxAnswers({IDNO}); // a failing logon quits
    }
    ~Link() {
        MSG msg;
        // Empties the thread's queue: a failed logon leaves a quit message there, and it would cut
        // short the pumping of the next test.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    std::vector<std::string> classes() const {
        std::vector<std::string> out;
        for (const HostFrame& frame : host.Frames()) {
            // Seen from the host: ">" marks frames it sent, "<" those it received.
            out.push_back((frame.direction == HostFrame::Direction::sent ? "> " : "< ") + frame.className);
        }
        return out;
    }
    // Returns the id under which the command was sent, to be matched against the completion.
    std::uint32_t command(const char* text) {
        OVIPCommand packet;
        packet.command = text;
        return host.Send(packet);
    }

    // The host comes first, so its port is known when the constructor fills in the instrument, and
    // it is still there when the instrument is destroyed.
    OrvalisHost host;
    TestInstrument instrument;
};

std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const tvx::MessageBoxRecord& record : tvx::MessageSink::Instance().Records()) {
        texts.push_back(record.text);
    }
    return texts;
}

TEST(HostLink, LogonActivatesThePacketSocket) {
    Link link({});
    ASSERT_TRUE(link.instrument.Logon());
    EXPECT_TRUE(link.instrument.IsConnectedToOV());
    EXPECT_EQ(link.instrument.m_helpFolder, "/usr/share/doc/tvx");
    EXPECT_EQ(link.instrument.dialogs, 0);
    EXPECT_TRUE(link.instrument.SignalInterfaceReady());
    // Waits for the last frame of the exchange before the list is compared, since the host could
    // otherwise still be one short. The comparison covers the whole list, so an additional frame
    // fails it as well.
    ASSERT_TRUE(link.host.WaitForReceived("OVIPInterfaceReady", 0, kBound));
    EXPECT_EQ(link.classes(),
              (std::vector<std::string>{"< OVIPLogon", "> OVIPLogonReply", "< OVIPSocketReady",
                                        "> OVIPSocketReady", "< OVIPInterfaceReady"}));
}

TEST(HostLink, RefusalAnsweredYesChoosesAgain) {
    HostConfig config;
    config.policy = LogonPolicy::refuse;
    Link link(config);
    // Replaces the No set by Link. The first logon is refused, Yes leads to one dialog, and the
    // second is accepted: two logons, one dialog, one question.
    tvx::MessageSink::Instance().SetMessageBoxAnswers({IDYES});
    ASSERT_TRUE(link.instrument.Logon());
    EXPECT_EQ(link.host.Logons(), 2);
    EXPECT_EQ(link.instrument.dialogs, 1);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Could not connect to Orvalis.  Try Again?"}));
}

TEST(HostLink, SilenceAnsweredNoQuitsWithoutADialog) {
    HostConfig config;
    config.policy = LogonPolicy::silent;
    Link link(config);
    // The wait for the missing reply runs on this clock, so the test does not spend that time for
    // real.
    tvx::ManualClock clock;
    const tvx::ScopedClock scoped(clock);
    tvx::MessageSink::Instance().SetMessageBoxAnswers({IDNO});
    EXPECT_FALSE(link.instrument.Logon());
    EXPECT_EQ(link.instrument.dialogs, 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Could not connect to Orvalis.  Try Again?"}));
    MSG msg;
    // The quit message posted by the failed logon is still in the queue, as nothing has pumped
    // since.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
}

// The tests run with TVX_INTERACTIVE=0: with nobody to answer, "Try Again?" takes No, so the retry ends.
TEST(HostLink, SilenceNobodyAnswersQuitsAfterOneQuestion) {
    HostConfig config;
    config.policy = LogonPolicy::silent;
    Link link(config);
    tvx::ManualClock clock;
    const tvx::ScopedClock scoped(clock);
    tvx::MessageSink::Instance().SetMessageBoxAnswers({});
    EXPECT_FALSE(link.instrument.Logon());
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Could not connect to Orvalis.  Try Again?"}));
    EXPECT_EQ(tvx::MessageSink::Instance().Records().back().answer, IDNO);
}

TEST(HostLink, ADroppedSocketIsReported) {
    HostConfig config;
    config.policy = LogonPolicy::drop;
    Link link(config);
    // No answer is prepared because a dropped socket brings a plain notice instead of the "Try
    // Again?" question, and only once.
    tvx::MessageSink::Instance().SetMessageBoxAnswers({});
    EXPECT_FALSE(link.instrument.Logon());
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Could not connect socket to Orvalis."}));
}

TEST(HostLink, SignOnAndCommandsAreAnsweredWithTheirIds) {
    Link link({});
    ASSERT_TRUE(link.instrument.Logon());
    const OVIPSignOn signOn(7, "Coll", 0, 48.0, "KST 1");
    ASSERT_NE(link.host.Send(signOn), 0u);
    const std::uint32_t done = link.command("Project");
    const std::uint32_t failed = link.command("Fail now");
    // Pumping comes before the waits below: the instrument answers from this thread, so waiting at
    // the host first would only run into the time limit.
    ASSERT_TRUE(TestInstrument::pumpUntil([&] { return link.instrument.commands.size() == 2; }));
    EXPECT_EQ(link.instrument.signOns, (std::vector<std::string>{"Coll/KST 1"}));
    EXPECT_EQ(link.instrument.m_signOnId, 7);
    // Each result is looked up by the id of its command, so swapped answers would show up as 3 and
    // 2.
    EXPECT_EQ(link.host.WaitForCompleted(done, kBound), 2);
    EXPECT_EQ(link.host.WaitForCompleted(failed, kBound), 3);
}

// Both commands are in the socket before the instrument reads: the second runs inside the first's
// message loop and is answered with its own id first.
TEST(HostLink, CommandsRunInsideModalLoopsAndDelay) {
    for (const char* outerText : {"Modal", "Delay 2"}) {
        // A new link for each variant, so that the frame count and the command list start from
        // nothing.
        Link link({});
        ASSERT_TRUE(link.instrument.Logon());
        tvx::ManualClock clock;
        const tvx::ScopedClock scoped(clock);
        const std::uint32_t outer = link.command(outerText);
        const std::uint32_t inner = link.command("Inner");
        // The logon accounts for four frames, request, reply and a ready packet each way, and the
        // two commands make six. Waiting for them first ensures the inner command is already there
        // when the outer one starts its loop.
        ASSERT_TRUE(link.host.WaitFor([](const std::vector<HostFrame>& frames) { return frames.size() >= 6; },
                                      kBound));
        ASSERT_TRUE(TestInstrument::pumpUntil([&] { return link.instrument.commands.size() == 2; }));
        ASSERT_TRUE(link.host.WaitForCompleted(outer, kBound));
        ASSERT_TRUE(link.host.WaitForCompleted(inner, kBound));
        std::vector<std::uint32_t> answered;
        // Collects the completions in the order they passed over the link, which is the order
        // under test; the waits above only show that both arrived.
        for (const HostFrame& frame : link.host.Frames()) {
            if (frame.className == "OVIPProcessCompleted") {
                answered.push_back(frame.requestId);
            }
        }
        EXPECT_EQ(answered, (std::vector<std::uint32_t>{inner, outer})) << outerText;
    }
}

TEST(HostLink, AClosedLinkStopsTheHeartbeat) {
    Link link({});
    ASSERT_TRUE(link.instrument.Logon());
    link.host.CloseConnection();
    // The instrument learns of the closed connection through its message loop, so the flag changes
    // only while pumping.
    EXPECT_TRUE(TestInstrument::pumpUntil([&] { return link.instrument.heartbeatStopped; }));
    EXPECT_FALSE(link.instrument.IsConnectedToOV());
}

TEST(HostLink, MalformedFramesAreDroppedAndOversizedOnesCloseTheLink) {
    Link link({});
    ASSERT_TRUE(link.instrument.Logon());
    // A frame of an unknown class, then a whole command: the link stays.
    const std::vector<std::byte> unknown = {std::byte{9},
                                            {},
                                            {},
                                            {},
                                            {},
                                            {},
                                            {},
                                            {},
                                            std::byte{0xFF},
                                            std::byte{0xFF},
                                            {},
                                            {},
                                            std::byte{3},
                                            {},
                                            std::byte{'X'},
                                            std::byte{'Y'},
                                            std::byte{'Z'}};
    // The command sent after it tells whether the reader found the start of the next frame; if it
    // had lost its place, "After" would not arrive as a command. The count of exactly 1 also shows
    // that the unknown frame produced none.
    ASSERT_TRUE(link.host.SendRaw(unknown));
    const std::uint32_t after = link.command("After");
    ASSERT_TRUE(TestInstrument::pumpUntil([&] { return link.instrument.commands.size() == 1; }));
    EXPECT_EQ(link.host.WaitForCompleted(after, kBound), 2);
    const std::vector<std::byte> oversized = {std::byte{1}, {}, {}, std::byte{4}, {}, {}, {}, {}};
    ASSERT_TRUE(link.host.SendRaw(oversized));
    // Here the instrument gives up the link itself: it stops its heartbeat, and the host then sees
    // the connection closed from the other end.
    EXPECT_TRUE(TestInstrument::pumpUntil([&] { return link.instrument.heartbeatStopped; }));
    EXPECT_TRUE(link.host.WaitForClosed(kBound));
}

TEST(HostLink, FourThreadsSendWholeFrames) {
    Link link({});
    ASSERT_TRUE(link.instrument.Logon());
    constexpr int kPerThread = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, since the loop variable changes while the
        // threads run.
        threads.emplace_back([&link, t] {
            for (int i = 0; i < kPerThread; ++i) {
                OVIPCloud cloud;
                cloud.cloudName = CString(std::to_string(t));
                // A hundred points make each frame long, which gives unsynchronised writes from
                // four threads a chance to mix. All of them use the same socket object.
                for (int p = 0; p < 100; ++p) {
                    cloud.AddPoint({double(i), double(p), double(t), 0});
                }
                link.instrument.m_quickSock.SendPacket(cloud);
            }
        });
    }
    // Joined before anything is asserted, as the threads hold a reference to the link and an early
    // return would destroy it under them.
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(link.host.WaitFor(
        [](const std::vector<HostFrame>& frames) {
            int clouds = 0;
            for (const HostFrame& frame : frames) {
                clouds += frame.className == "OVIPCloud";
            }
            // 4 threads times 50 clouds gives 200. Bytes mixed between frames would spoil some of
            // them, and the count would not be reached.
            return clouds == 4 * kPerThread;
        },
        kBound));
}

class SettingsInstrument : public OVInstBase {
public:
    SettingsInstrument() : OVInstBase(1, 1) { SetSettingsFileName("Test_Settings.bin"); }
};

TEST(HostLinkSettings, SavedLoadedAndACorruptFileKeepsTheDefaults) {
    // Set up before any instrument, because the settings are saved to and loaded from its folder,
    // and the test overwrites the file there directly.
    const tvx::test::ScratchEnvironment environment;
    const std::filesystem::path folder = environment.settingsFolder();
    SettingsInstrument saved;
    saved.m_chosen = {"hostA", "Echo", 3};
    ASSERT_TRUE(saved.SaveSettings());
    // A second object, so the values can only have come from the file.
    SettingsInstrument loaded;
    ASSERT_TRUE(loaded.DoInitInstanceStuff(true));
    EXPECT_EQ(loaded.m_chosen.name, "Echo");
    EXPECT_EQ(loaded.m_chosen.index, 3);
    std::ofstream(folder / "Test_Settings.bin", std::ios::binary | std::ios::trunc) << "\x01garbage";
    SettingsInstrument defaults;
    // Values unlike the saved ones, to tell kept defaults from a partial load: the index must stay
    // 1 and not become 3.
    defaults.m_chosen = {"default", "D", 1};
    // An unreadable settings file is no failure of the start: the call still succeeds and leaves
    // m_chosen as it was.
    ASSERT_TRUE(defaults.DoInitInstanceStuff(true));
    EXPECT_EQ(defaults.m_chosen.host, "default");
    EXPECT_EQ(defaults.m_chosen.index, 1);

    SettingsInstrument parsed;
    // argv takes pointers to writable characters, so these are arrays and not string literals.
    char program[] = "prog", host[] = "-ovhost", hostValue[] = "10.1.2.3", index[] = "-ovindex",
         indexValue[] = "4";
    char* argv[] = {program, host, hostValue, index, indexValue};
    parsed.ParseCommandLine(5, argv);
    EXPECT_TRUE(parsed.m_commandLine.named);
    EXPECT_EQ(parsed.m_commandLine.host, "10.1.2.3");
    // The host value carries no port, so the default one applies.
    EXPECT_EQ(parsed.m_commandLine.port, 47800u);
    EXPECT_EQ(parsed.m_commandLine.index, 4);
}

} // namespace
