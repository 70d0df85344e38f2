// The brivo program in host mode against the simulated host, on loopback: heartbeat,
// announcement, request, conversion, answer and every way the exchange can fail.
#include "pointcloud/brivo/tests/ConversionFixture.h"
#include "sim/pointcloudhost/HeldOutput.h"
#include "sim/pointcloudhost/PointCloudHost.h"
#include "testing/ArchiveBytes.h"
#include "testing/ScratchEnvironment.h"

#include <fstream>
#include <sstream>

namespace tvx::test {
namespace {

using sim::Millis;
using sim::PointCloudHost;

// A source for conversions the test holds (see sim::HeldOutput): each scan's record is larger than
// the pipe, and bytes beyond the file schema show that the first record is being written.
constexpr int kHeldScans = 8;
constexpr int kHeldPoints = 500;
constexpr std::size_t kUnderWay = 2000;
// Waits on the held output use the simulated host's own limit for the program.
constexpr Millis kProgramWait = sim::HostWaits{}.program;

// Fixture for one program run against one simulated host. A test calls Start, then Announced to
// get the port the program listens on, then sends its request there. The source has one scan of
// two points unless the test calls WriteSource again before sending the request. Tests with a
// refusing host skip Announced, because it requires both the heartbeat and the announcement to
// arrive.
class BrivoHost : public ConversionTest {
protected:
    void SetUp() override {
        ConversionTest::SetUp();
        // Needs the base SetUp first, which makes the folder and sets the source path written to
        // here.
        WriteSource(1, 2);
    }

    // A source of `scans` scans of `points` points each.
    void WriteSource(int scans, int points) {
        e57::testing::FileSpec file;
        for (int s = 0; s < scans; ++s) {
            std::vector<double> xs(static_cast<std::size_t>(points));
            for (int i = 0; i < points; ++i) {
                // Keeps the scans apart: with 500 points, scan 0 covers 0 to 499 and scan 1 covers
                // 1000 to 1499.
                xs[static_cast<std::size_t>(i)] = s * 1000.0 + i;
            }
            e57::testing::ScanSpec scan;
            scan.fields = {e57::testing::Field::real("cartesianX", xs),
                           e57::testing::Field::real("cartesianY", xs),
                           e57::testing::Field::real("cartesianZ", xs)};
            file.scans.push_back(scan);
        }
        e57::testing::writeE57File(names.m_sourcePath.str(), file);
    }

    void Start(PointCloudHost::Mode mode = PointCloudHost::Mode::accepting) {
        // A test may start several runs in turn; the new host is built before the assignment
        // destroys the previous one.
        host = std::make_unique<PointCloudHost>(mode);
        host->Launch(BRIVO_PROGRAM, names.m_sourcePath.str(), {}, (m_dir / "stderr").string());
    }

    // Takes the heartbeat and the announcement, checks the announcement's bytes and returns the
    // program's listen port.
    int Announced() {
        EXPECT_TRUE(host->AcceptHeartbeat());
        const std::optional<Bytes> bytes = host->ReceivePacket();
        if (!bytes) {
            ADD_FAILURE() << "no announcement";
            // 0 stands for no port; a received announcement is checked below to carry another
            // value.
            return 0;
        }
        // The port differs from run to run, so it is decoded first and put into the expected
        // bytes; everything else in the packet is compared literally.
        sim::Announcement announcement;
        EXPECT_TRUE(sim::DecodeAnnouncement(sim::DecodePacket(*bytes), announcement));
        // Numbers are little-endian. A new class is written as FFFF, a 16-bit schema (0 here) and
        // a 16-bit name length: 0x11 is 17 for tvxE57QuickHeader, 0x0E is 14 for tvxE57UserName.
        const Bytes expected = B({0x02, 0x00,                            // two objects
                                  0xFF, 0xFF, 0x00, 0x00, 0x11, 0x00}) + // new class 1
                               Ascii("tvxE57QuickHeader") +
                               B({0x00, 0x00}) + // object 2
                               WideString("127.0.0.1") + I32(announcement.port) +
                               B({0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00}) + // new class 3
                               Ascii("tvxE57UserName") + B({0x00}) +     // object 4
                               WideString("E57");
        EXPECT_EQ(*bytes, expected);
        EXPECT_NE(announcement.port, 0);
        return announcement.port;
    }

    // The answer: one tvxE57FileNames, no header.
    static Bytes AnswerBytes(const tvxE57FileNames& request) {
        // The answer repeats the request's paths and options. The same bytes therefore also serve
        // as a raw request in OneConversionPerRun.
        Bytes options;
        for (const LONG option : request.m_options) {
            options = options + I32(option);
        }
        return B({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x00}) + Ascii("tvxE57FileNames") + B({0x03}) +
               WideString(request.m_sourcePath.str()) + WideString(request.m_outputPath.str()) + options;
    }

    // Reads the file afresh at each call, so it returns what the program has written up to then;
    // call it after the program has ended to get everything.
    std::string Stderr() const {
        std::ifstream in(m_dir / "stderr");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // True when the texts appear in this order on the program's standard error.
    bool SaidInOrder(const std::vector<std::string>& texts) const {
        const std::string all = Stderr();
        std::size_t from = 0;
        for (const std::string& text : texts) {
            from = all.find(text, from);
            if (from == std::string::npos) {
                return false;
            }
            // Continues behind the match, so a text listed twice must also appear twice.
            from += text.size();
        }
        return true;
    }

    // Checks that the program ended within the host's wait. The exit code is compared with 0 only
    // in ConvertsTheRequestedFileAndAnswers.
    void ExpectEnded() { EXPECT_TRUE(host->WaitExit()) << Stderr(); }

    // Call it after ExpectEnded: a program that has ended sends nothing more, so a short wait is
    // enough.
    void ExpectNoAnswer() { EXPECT_FALSE(host->ReceivePacket(Millis(50))); }

    // Declared before the host and therefore destroyed after it, so the drive letters outlast the
    // host.
    const ScratchEnvironment m_environment; // the program's drive letters
    std::unique_ptr<PointCloudHost> host;
};

TEST_F(BrivoHost, ConvertsTheRequestedFileAndAnswers) {
    struct Case {
        const char* name;
        LONG quiet;
        bool successMessage;
    };
    const Case cases[] = {{"default options", 0, true}, {"option 5 silences the success message", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case could pass on the file left by the first.
        std::filesystem::remove(names.m_outputPath.str());
        // The 7 comes back as m_option in the converted header; the fifth entry is the one that
        // silences the message.
        names.m_options = {1, 1, 0, 7, c.quiet, 0};
        Start();
        const int port = Announced();
        ASSERT_TRUE(host->SendRequest(port, names));
        EXPECT_EQ(host->ReceivePacket(), AnswerBytes(names));
        EXPECT_EQ(host->WaitExit(), 0);
        EXPECT_TRUE(host->WaitHeartbeatClosed());

        const Converted out = ReadBack();
        ASSERT_EQ(out.records.size(), 1u);
        EXPECT_EQ(out.records[0].points.size(), 2u);
        EXPECT_EQ(out.records[0].header.m_option, 7);
        EXPECT_EQ(Stderr().find("[Brivo] File has been successfully read") != std::string::npos,
                  c.successMessage)
            << Stderr();
    }
}

// No request is sent, so the conversion never starts and the output file must not exist at the
// end.
TEST_F(BrivoHost, HeartbeatClosedBeforeARequestEndsTheProgram) {
    Start();
    Announced();
    host->CloseHeartbeat();
    ExpectEnded();
    EXPECT_TRUE(SaidInOrder({"[Brivo] Disconnected from client\nFile read has been cancelled"})) << Stderr();
    ExpectNoAnswer();
    EXPECT_FALSE(std::filesystem::exists(names.m_outputPath.str()));
}

TEST_F(BrivoHost, HeartbeatClosedDuringAConversionStopsItWithoutAnswer) {
    WriteSource(kHeldScans, kHeldPoints);
    // Set up before the request, so that the program's output goes to the holder from its first
    // byte.
    sim::HeldOutput output(names.m_outputPath.str());
    Start();
    const int port = Announced();
    ASSERT_TRUE(host->SendRequest(port, names));
    // Once 2000 bytes have arrived the program is inside the first record. The heartbeat is closed
    // while the output is still held and released only afterwards; in the other order the
    // conversion could finish before the cancel reaches it.
    ASSERT_TRUE(output.ReadAtLeast(kUnderWay, kProgramWait));
    host->CloseHeartbeat();
    ASSERT_TRUE(output.Release(m_dir / "held.tvxE57", kProgramWait));
    ExpectEnded();
    ExpectNoAnswer();
    EXPECT_TRUE(SaidInOrder({"[Brivo] Disconnected from client\nFile read has been cancelled"})) << Stderr();
    EXPECT_EQ(Stderr().find("successfully read"), std::string::npos) << Stderr();
    // The scans read before the cancel are there as complete records, and no more.
    names.m_outputPath = (m_dir / "held.tvxE57").string();
    const Converted out = ReadBack();
    // How many scans get through depends on when the program notices the cancel, so only the
    // bounds are checked: at least one, fewer than eight.
    EXPECT_GE(out.records.size(), 1u);
    EXPECT_LT(out.records.size(), static_cast<std::size_t>(kHeldScans));
    // A scan of 500 points fits into one chunk of 5000, and a cancel takes effect between chunks,
    // so no record can be partly filled.
    for (const Record& record : out.records) {
        EXPECT_EQ(record.points.size(), static_cast<std::size_t>(kHeldPoints));
    }
}

TEST_F(BrivoHost, HostRefusingAtStart) {
    Start(PointCloudHost::Mode::refusing);
    ExpectEnded();
    // The host's port is known and compared. The local port is not, so the expected text above
    // stops right before it.
    const std::string dest = "\n   dest addr - 127.0.0.1:" + std::to_string(host->Port());
    EXPECT_TRUE(SaidInOrder(
        {"[Brivo] Brivo socket creation error = 10061, Connection refused\n   local name - 127.0.0.1:", dest,
         "[Brivo] Disconnected from client\nFile read has been cancelled",
         "[Brivo] Unable to connect to client!\n"}))
        << Stderr();
}

// The heartbeat connects but the announcement cannot be delivered. AcceptHeartbeat is called
// directly because Announced would fail on the absent packet.
TEST_F(BrivoHost, AnnouncementRefused) {
    Start(PointCloudHost::Mode::refusingAnnouncement);
    EXPECT_TRUE(host->AcceptHeartbeat());
    ExpectEnded();
    EXPECT_TRUE(SaidInOrder({"[Brivo] Could not send batch packet initialization.",
                             "[Brivo] Could not connect Brivo socket to OV",
                             "[Brivo] Unable to connect to client!\n"}))
        << Stderr();
}

TEST_F(BrivoHost, PacketsWithoutAUsableRequestLeaveTheProgramWaiting) {
    struct Case {
        const char* name;
        Bytes packet;
        const char* report; // what the framework's handler says, or nothing
    };
    const Bytes fileNamesClass = B({0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x00}) + Ascii("tvxE57FileNames");
    // Each packet fails at a different depth. The first is well formed but names no files, so
    // nothing is reported; the second names a class that is not known; the third stores schema 2
    // instead of 0; the last ends after the source path, before the output path and the options.
    const Case cases[] = {
        {"header only",
         B({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x11, 0x00}) + Ascii("tvxE57QuickHeader") + B({0x00, 0x00}) +
             WideString("127.0.0.1") + I32(1),
         nullptr},
        {"unknown class", B({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00}) + Ascii("Bogus"),
         "unknown or unreadable class in archive"},
        {"wrong schema", B({0x01, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0x0F, 0x00}) + Ascii("tvxE57FileNames"),
         "class stored with another schema"},
        {"truncated", B({0x01, 0x00}) + fileNamesClass + B({0x03}) + WideString("a.e57"),
         "unexpected end of archive"},
    };
    Start();
    const int port = Announced();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(host->SendRaw(port, c.packet));
    }
    // Still waiting: a good request after the bad ones is converted and answered.
    ASSERT_TRUE(host->SendRequest(port, names));
    EXPECT_EQ(host->ReceivePacket(), AnswerBytes(names));
    ExpectEnded();
    // Looked up only after the program has ended, when its standard error is complete.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.report != nullptr) {
            EXPECT_NE(Stderr().find(std::string("[Brivo] ") + c.report), std::string::npos) << Stderr();
        }
    }
    EXPECT_EQ(ReadBack().records.size(), 1u);
}

TEST_F(BrivoHost, OneConversionPerRun) {
    tvxE57FileNames second;
    names.CopyTo(second);
    second.m_outputPath = (m_dir / "second.tvxE57").string();
    // The second object of a class does not repeat the name: 0x8001, stored as 01 80, is the flag
    // 0x8000 plus index 1, the class that the first record introduced in the same packet.
    const Bytes secondRecord = B({0x01, 0x80, 0x03}) + WideString(second.m_sourcePath.str()) +
                               WideString(second.m_outputPath.str()) + I32(1) + I32(1) + I32(0) + I32(0) +
                               I32(0) + I32(0);
    {
        SCOPED_TRACE("two records in one packet: the first converts");
        Start();
        const int port = Announced();
        Bytes packet = AnswerBytes(names) + secondRecord;
        // Raises the object count in the low byte from 1 to 2 to cover the appended record.
        packet[0] = std::byte{0x02};
        ASSERT_TRUE(host->SendRaw(port, packet));
        EXPECT_EQ(host->ReceivePacket(), AnswerBytes(names));
        ExpectEnded();
        ExpectNoAnswer();
    }
    {
        SCOPED_TRACE("a second request packet while the first converts is ignored");
        WriteSource(kHeldScans, kHeldPoints);
        std::filesystem::remove(names.m_outputPath.str());
        sim::HeldOutput output(names.m_outputPath.str());
        Start();
        const int port = Announced();
        ASSERT_TRUE(host->SendRequest(port, names));
        ASSERT_TRUE(output.ReadAtLeast(kUnderWay, kProgramWait));
        // The program is still blocked on the held output, so this packet arrives during the first
        // conversion and not after it.
        EXPECT_TRUE(host->SendRequest(port, second));
        ASSERT_TRUE(output.Release(m_dir / "held.tvxE57", kProgramWait));
        EXPECT_EQ(host->ReceivePacket(), AnswerBytes(names));
        ExpectEnded();
        ExpectNoAnswer();
    }
    names.m_outputPath = (m_dir / "held.tvxE57").string();
    // All eight scans are there, so the second request did not cut the first conversion short.
    EXPECT_EQ(ReadBack().records.size(), static_cast<std::size_t>(kHeldScans));
    EXPECT_FALSE(std::filesystem::exists(second.m_outputPath.str()));
}

// The parent folder does not exist, so the output cannot be created and the program ends without
// answering or reporting success.
TEST_F(BrivoHost, OutputPathNotCreatableEndsWithoutAnswer) {
    names.m_outputPath = (m_dir / "missing-folder" / "out.tvxE57").string();
    Start();
    const int port = Announced();
    ASSERT_TRUE(host->SendRequest(port, names));
    ExpectEnded();
    ExpectNoAnswer();
    EXPECT_EQ(Stderr().find("successfully read"), std::string::npos) << Stderr();
}

TEST_F(BrivoHost, AnAnswerTheHostNeverTakesIsReportedInsteadOfSuccess) {
    Start();
    const int port = Announced();
    // Only the host's own listener stops. The request still reaches the program on the announced
    // port, but the answer finds nobody to take it.
    host->StopListening();
    ASSERT_TRUE(host->SendRequest(port, names));
    ExpectEnded();
    EXPECT_TRUE(SaidInOrder({"[Brivo] Could not send the answer to the client"})) << Stderr();
    EXPECT_EQ(Stderr().find("successfully read"), std::string::npos) << Stderr();
    // The converted file is complete all the same; only its delivery failed.
    EXPECT_EQ(ReadBack().records.size(), 1u);
}

} // namespace
} // namespace tvx::test
