#include "platform/mfc/CArchive.h"
#include "platform/mfc/CSocket.h"
#include "platform/mfc/CSocketFile.h"
#include "platform/mfc/testing/TestRecord.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/testing/PumpMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using tvx::test::TestRecord;

// A listener that reads one object per connection inside its accept notification, as a packet
// transport does; archive errors leave the notification for the framework's handler.
class CObjectListener : public CSocket {
public:
    std::vector<LONG> received;
    int accepts = 0;

    void OnAccept(int) override {
        ++accepts;
        CSocket connection;
        Accept(connection);
        CSocketFile file(&connection);
        CArchive ar(&file, CArchive::load);
        std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(TestRecord)));
        received.push_back(static_cast<TestRecord*>(object.get())->value);
    }
};

UINT portOf(CAsyncSocket& socket) {
    CString address;
    UINT port = 0;
    socket.GetSockName(address, port);
    return port;
}

// A peer on its own thread: connects, writes with an archive over the socket, closes.
void sendFromPeer(UINT port, const std::vector<unsigned char>& rawBytes, LONG value) {
    CSocket socket;
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(socket.Connect("127.0.0.1", port));
    CSocketFile file(&socket);
    CArchive ar(&file, CArchive::store);
    if (rawBytes.empty()) {
        TestRecord sample;
        sample.value = value;
        ar.WriteObject(&sample);
    } else {
        ar.Write(rawBytes.data(), static_cast<UINT>(rawBytes.size()));
    }
    ar.Close();
    socket.Close();
}

TEST(ArchiveOverSocketTest, ObjectsArriveInTheAcceptNotificationAndBadOnesAreReported) {
    ASSERT_TRUE(AfxSocketInit());
    tvx::MessageSink::Instance().ClearRecords();
    CObjectListener listener;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, kAllSocketEvents, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen(5));
    const UINT port = portOf(listener);

    std::thread(sendFromPeer, port, std::vector<unsigned char>{}, 4711).join();
    ASSERT_TRUE(tvx::testing::PumpUntil([&] { return listener.accepts == 1; }));
    EXPECT_EQ(listener.received, std::vector<LONG>{4711});

    // A class descriptor naming a class nobody registered: FFFF, schema 0, name length 10, the name.
    const std::vector<unsigned char> unknown = {0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00, 't', 'v',
                                                'x',  'N',  'o',  't',  'h',  'i',  'n', 'g'};
    ::testing::internal::CaptureStderr();
    std::thread(sendFromPeer, port, unknown, 0).join();
    ASSERT_TRUE(tvx::testing::PumpUntil([&] { return listener.accepts == 2; }));
    ::testing::internal::GetCapturedStderr();
    const auto records = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "unknown or unreadable class in archive: unknown class \"tvxNothing\"");

    std::thread(sendFromPeer, port, std::vector<unsigned char>{}, 5).join(); // the listener goes on
    ASSERT_TRUE(tvx::testing::PumpUntil([&] { return listener.accepts == 3; }));
    EXPECT_EQ(listener.received, (std::vector<LONG>{4711, 5}));
}

} // namespace
