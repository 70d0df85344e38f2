// The mirra program in host mode against the simulated host, on loopback: the announcement "PTX"
// with its header, the request, the answer, and Mirra's own texts when the host refuses.
#include "pointcloud/records/tvxE57FileNames.h"
#include "sim/pointcloudhost/PointCloudHost.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tvx::test {
namespace {

using sim::PointCloudHost;

// Each test works in its own directory, named after the process and the test, so tests running at
// the same time do not share files. SetUp puts the source there and fills in the names that the
// host will request; Start then launches the program with its standard error sent to a file in
// that directory.
class MirraHost : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("tvx-mirra-host-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        names.m_sourcePath = (m_dir / "scan.ptx").string();
        names.m_outputPath = (m_dir / "out.tvxE57").string();
        // A complete scan of 1 x 1 point: the two sizes, four lines for the scanner, a unit matrix
        // of four lines and one point without intensity or colour. The temporary stream closes at
        // the end of the statement, so the file is complete before the program starts.
        std::ofstream(names.m_sourcePath.str())
            << "1\n1\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n1 2 3\n";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    void Start(PointCloudHost::Mode mode) {
        host = std::make_unique<PointCloudHost>(mode);
        host->Launch(MIRRA_PROGRAM, names.m_sourcePath.str(), {}, (m_dir / "stderr").string());
    }

    // Gives an empty string when the file is missing. The text is sure to be complete only once
    // the program has ended, so the tests call WaitExit first.
    std::string Stderr() const {
        std::ostringstream text;
        text << std::ifstream(m_dir / "stderr").rdbuf();
        return text.str();
    }

    std::filesystem::path m_dir;
    tvxE57FileNames names;
    std::unique_ptr<PointCloudHost> host;
};

TEST_F(MirraHost, AnnouncesPtxConvertsAndAnswers) {
    Start(PointCloudHost::Mode::accepting);
    ASSERT_TRUE(host->AcceptHeartbeat());
    const std::optional<Bytes> announcement = host->ReceivePacket();
    ASSERT_TRUE(announcement);
    sim::Announcement decoded;
    ASSERT_TRUE(sim::DecodeAnnouncement(sim::DecodePacket(*announcement), decoded));
    // The port is not known in advance, so it is taken from the decoded packet and put back into
    // the expected bytes; all the other bytes are fixed and must match exactly. The same port is
    // where the request is sent afterwards.
    const Bytes expected = B({0x02, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x11, 0x00}) + Ascii("tvxE57QuickHeader") +
                           B({0x00, 0x00}) + WideString("127.0.0.1") + I32(decoded.port) +
                           B({0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00}) + Ascii("tvxE57UserName") + B({0x00}) +
                           WideString("PTX");
    EXPECT_EQ(*announcement, expected);

    ASSERT_TRUE(host->SendRequest(decoded.port, names));
    const Bytes answer = B({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x00}) + Ascii("tvxE57FileNames") +
                         B({0x03}) + WideString(names.m_sourcePath.str()) +
                         WideString(names.m_outputPath.str()) + I32(1) + I32(1) + I32(0) + I32(0) + I32(0) +
                         I32(0);
    // The result is compared without being unwrapped: if no packet comes, the empty optional
    // differs from the expected bytes and the check fails without touching a missing value.
    EXPECT_EQ(host->ReceivePacket(), answer);
    EXPECT_EQ(host->WaitExit(), 0);
    EXPECT_NE(Stderr().find("[Mirra] File has been successfully read"), std::string::npos) << Stderr();
    // Shows only that something was written; the stored points are not looked at here.
    EXPECT_GT(std::filesystem::file_size(names.m_outputPath.str()), 0u);
}

// The host refuses the connection itself, so the program must report both the socket error, with
// Winsock's number 10061, and that it could not connect.
TEST_F(MirraHost, HostRefusingAtStartNamesMirra) {
    Start(PointCloudHost::Mode::refusing);
    EXPECT_TRUE(host->WaitExit());
    const std::string said = Stderr();
    EXPECT_NE(said.find("[Mirra] Mirra socket creation error = 10061, Connection refused"), std::string::npos)
        << said;
    EXPECT_NE(said.find("[Mirra] Unable to connect to client!\n"), std::string::npos) << said;
}

// The heartbeat gets through and only the announcement is refused. The last check is for absence:
// no further message about the socket may follow the first one.
TEST_F(MirraHost, AnnouncementRefusedShowsOnlyItsOwnMessage) {
    Start(PointCloudHost::Mode::refusingAnnouncement);
    EXPECT_TRUE(host->AcceptHeartbeat());
    EXPECT_TRUE(host->WaitExit());
    const std::string said = Stderr();
    EXPECT_NE(said.find("[Mirra] Could not send batch packet initialization."), std::string::npos) << said;
    EXPECT_EQ(said.find("socket to OV"), std::string::npos) << said;
}

} // namespace
} // namespace tvx::test
