#include "platform/hostlink/LinkPackets.h"
#include "scanner/bridge/tests/BridgeRig.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace tvx::lusko::test;
using tvx::sim::DispatchMode;
using tvx::sim::GridModel;
using tvx::sim::PlainEvent;

class BridgeThreads : public ::testing::Test {
protected:
    const tvx::test::ScratchEnvironment environment;
};

// Events raised on a pool of four API threads: every host call runs on the user-interface thread,
// transfers run one after the other, each cloud packet holds one transfer's points in order, and
// moves coalesce to frames that end with the latest pose.
TEST_F(BridgeThreads, PoolOfFourWithScanChangesAndAProbeBurst) {
    BridgeRig rig({DispatchMode::pool, 4});
    ASSERT_TRUE(rig.logon());
    rig.panel.sendStl = false;
    const auto model = GridModel(25000);
    std::atomic<bool> raised = false;
    std::thread raiser([&] {
        for (int k = 1; k <= 200; ++k) {
            rig.scanner.Move({254.0f + static_cast<float>(k), 0, 0}, {0, 0, 1});
            if (k % 50 == 0) {
                rig.scanner.ChangeScan(model);
            }
        }
        raised = true;
    });
    // The user-interface thread runs its loop while the events come.
    while (!raised) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        WaitMessageFor(10);
    }
    raiser.join();
    ASSERT_TRUE(rig.settle());
    rig.nextClasses();
    EXPECT_EQ(rig.panel.foreignThreadCalls, 0);

    const auto clouds = rig.received<OVIPCloud>();
    ASSERT_FALSE(clouds.empty());
    ASSERT_EQ(clouds.size() % 3, 0u);
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        SCOPED_TRACE(i);
        const std::size_t expected = i % 3 == 2 ? 5000 : 10000;
        ASSERT_EQ(clouds[i]->points.size(), expected);
        const std::size_t first = (i % 3) * 10000;
        for (std::size_t p = 0; p < expected; p += 997) {
            EXPECT_EQ(clouds[i]->points[p].x, static_cast<double>((first + p) % 1000) / 25.4);
            EXPECT_EQ(clouds[i]->points[p].y, static_cast<double>((first + p) / 1000) / 25.4);
        }
    }
    const auto frames = rig.received<OVIPGeomFrame>();
    ASSERT_FALSE(frames.empty());
    EXPECT_LE(frames.size(), 200u);
    EXPECT_EQ(frames.back()->frame.GetTranslation().x, 454.0 * 0.03937007874015748);
}

// A raise held after its snapshot across the bridge's shutdown: when released, its handler runs
// into a closed queue and nothing reaches the host.
TEST_F(BridgeThreads, HoldNextDispatchAcrossShutdown) {
    auto rig = std::make_unique<BridgeRig>();
    ASSERT_TRUE(rig->logon());
    rig->nextClasses();
    rig->scanner.HoldNextDispatch();
    ASSERT_TRUE(rig->scanner.Move({254, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(rig->scanner.WaitHeld(kBound));
    EXPECT_TRUE(rig->interactor.DisconnectFromHdw());
    rig->interactor.Form()->Dispose();
    rig->scanner.ReleaseHold();
    ASSERT_TRUE(rig->scanner.WaitIdle(kBound));
    EXPECT_EQ(rig->nextClasses(), std::vector<std::string>{});
    EXPECT_EQ(rig->scanner.Exits(), 1);
    EXPECT_TRUE(boxTexts().empty());
}

// A dropped connection shows its message once; after DisconnectFromHdw it shows none.
TEST_F(BridgeThreads, ADropIsShownOnceAndNotAfterDisconnecting) {
    {
        BridgeRig rig;
        ASSERT_TRUE(rig.logon());
        ASSERT_TRUE(rig.scanner.DropConnection());
        EXPECT_FALSE(rig.scanner.DropConnection());
        EXPECT_FALSE(rig.scanner.Move({1, 0, 0}, {0, 0, 1}));
        ASSERT_TRUE(rig.settle());
        const auto records = tvx::MessageSink::Instance().Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, "CTrack Controller Disconnected!");
        EXPECT_EQ(records[0].caption, "Disconnected");
        EXPECT_EQ(records[0].type, 0x50010u);
        EXPECT_FALSE(rig.interactor.Form()->IsAttached());
    }
    BridgeRig rig;
    ASSERT_TRUE(rig.logon());
    // The drop's handler has its snapshot before the program disconnects.
    rig.scanner.HoldNextDispatch();
    ASSERT_TRUE(rig.scanner.DropConnection());
    ASSERT_TRUE(rig.scanner.WaitHeld(kBound));
    EXPECT_TRUE(rig.interactor.DisconnectFromHdw());
    rig.scanner.ReleaseHold();
    ASSERT_TRUE(rig.scanner.WaitIdle(kBound));
    ASSERT_TRUE(rig.settle());
    EXPECT_TRUE(boxTexts().empty());
}

} // namespace
