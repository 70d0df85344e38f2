// What Hulva's instrument sends the host: report items and the projector transform.
#include "platform/hostlink/ReportPackets.h"
#include "platform/win32/Clock.h"
#include "platform/win32/LocalTime.h"
#include "projector_apps/hulva/OVHulvaProjector.h"
#include "sim/orvalishost/OrvalisHost.h"

#include <gtest/gtest.h>

namespace {

// Upper limit on each wait for a packet to reach the host: one that does not come within it gives
// an empty result, and ASSERT_TRUE ends the test before the frame index is used.
constexpr tvx::sim::Millis kBound{10000};

TEST(HulvaReports, ReportItemAndProjectorTransformReachTheHost) {
    tvx::sim::OrvalisHost host({});
    OVHulvaProjector instrument;
    instrument.m_commandLine = {true, "127.0.0.1", host.Port(), 0};
    ASSERT_TRUE(instrument.Logon());

    // SYSTEMTIME puts the day of the week third, so 1 is Monday and the 6 after it is the day of
    // the month; the title checked below reads "Mon May  6 07:08:09 2024".
    const SYSTEMTIME may{2024, 5, 1, 6, 7, 8, 9, 0};
    const tvx::ScopedLocalTime fixed(may);
    CStringArray lines;
    lines.Add("Could not open target file C:\\t.txt");
    EXPECT_NE(instrument.SendReport("Error Opening Target File for Alignment", "", lines), 0);
    const std::optional<std::size_t> report = host.WaitForReceived("OVIPInstReportItem", 0, kBound);
    ASSERT_TRUE(report);
    // The frame was found by packet name, and the cast checks that its object has the matching
    // type too; a mismatch gives null, which the next assertion stops before any field is read.
    const auto* item = dynamic_cast<const OVIPInstReportItem*>(host.Frames()[*report].packet.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title, "Error Opening Target File for Alignment (Mon May  6 07:08:09 2024)");
    EXPECT_EQ(item->text, "");
    ASSERT_EQ(item->lines.GetSize(), 1u);
    EXPECT_EQ(item->lines[0], "Could not open target file C:\\t.txt");

    tvx::ManualClock clock; // the second after the send passes at once
    const tvx::ScopedClock scoped(clock);
    instrument.ProjectorTransform = Transform(0, 0, 90, 1, 2, 3);
    EXPECT_TRUE(instrument.SendProjectorTransform());
    OVHulvaProjector unlinked;
    EXPECT_FALSE(unlinked.SendProjectorTransform()); // no link: the send fails, and so the call
    // The search begins at the report's frame index, so this packet is looked for from the report
    // onwards.
    const std::optional<std::size_t> sent = host.WaitForReceived("OVIPNetworkElementList", *report, kBound);
    ASSERT_TRUE(sent);
    const auto* list = dynamic_cast<const OVIPNetworkElementList*>(host.Frames()[*sent].packet.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->elements.GetSize(), 1u);
    EXPECT_EQ(list->elements[0]->name, "");
    EXPECT_EQ(list->elements[0]->transform, instrument.ProjectorTransform);
}

} // namespace
