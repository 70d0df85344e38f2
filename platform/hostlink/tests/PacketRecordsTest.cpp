/*
 * Pins the wire format of the packets from both sides. The golden tests compare encoded bytes with
 * hand-written ones, the round trips decode a payload and encode it again, and the refusal test
 * feeds DecodePacket damaged payloads. All go through EncodeFrame and DecodePacket, so class tags,
 * object references and records are tested together with the framing.
 */
#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/hostlink/WireProtocol.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace tvx::test;
using tvx::hostlink::DecodePacket;
using tvx::hostlink::EncodeFrame;

TEST(HostLinkFrames, GoldenBytes) {
    OVIPProcessCompleted completed;
    completed.code = 2;
    // Length 0x1F is 31: 6 bytes of class tag, schema and name length, 20 of class name, then the
    // version byte and a 4-byte code.
    EXPECT_EQ(EncodeFrame(7, completed), B({0x1F, 0, 0, 0, 0x07, 0, 0, 0}) +
                                             NewClass("OVIPProcessCompleted") + B({0x00, 0x02, 0, 0, 0}));
    const OVIPSignOn signOn(7, "Coll", 0, 48.0, "KST 1");
    // Length 0x37 is 55: 16 for the class, 3 for version and the first number, 12 for "Coll", 2
    // for the next number, 8 for the double 48.0 and 14 for "KST 1". Each wide string has a 4-byte
    // prefix and two bytes per character.
    EXPECT_EQ(EncodeFrame(0, signOn), B({0x37, 0, 0, 0, 0, 0, 0, 0}) + NewClass("OVIPSignOn") +
                                          B({0x00, 0x07, 0x00}) + WideString("Coll") + B({0x00, 0x00}) +
                                          B({0, 0, 0, 0, 0, 0, 0x48, 0x40}) + WideString("KST 1"));
    OVIPCloud cloud;
    cloud.collection = "A";
    cloud.cloudName = "C";
    cloud.AddPoint({1.0, 0.0, -2.0, 9});
    // 57 is 15 for the class, 1 for the version, 6 for each one-letter string, 4 for the count and
    // 25 for the point. The point has no class tag or version of its own.
    EXPECT_EQ(EncodeFrame(0, cloud), B({57, 0, 0, 0, 0, 0, 0, 0}) + NewClass("OVIPCloud") + B({0x00}) +
                                         WideString("A") + WideString("C") + B({1, 0, 0, 0}) +
                                         B({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) + B({0, 0, 0, 0, 0, 0, 0, 0}) +
                                         B({0, 0, 0, 0, 0, 0, 0, 0xC0}) + B({9}));
}

// A ply of two points: the second point's class goes by reference (0x8000 | class index 5).
TEST(HostLinkFrames, ProjectorGoldenBytes) {
    OVIPProjector projector;
    auto ply = std::make_unique<ProjectorPoints>();
    ply->name = "Ply";
    auto first = std::make_unique<ProjectorPointAndNormal>();
    first->name = "P1";
    first->position = {1.0, 2.0, 0.5};
    first->SetNormal({0, 0, 1});
    // The list takes a raw pointer and becomes the owner, hence release().
    ply->points.Add(first.release());
    auto second = std::make_unique<ProjectorPointAndNormal>();
    second->name = "P2";
    // No normal is set here: the flag byte is 0, yet the three zero doubles of the normal are
    // still written, so the record keeps its layout.
    second->position = {-2.0, 0, 0};
    ply->points.Add(second.release());
    projector.items.Add(ply.release());
    const Bytes zero = B({0, 0, 0, 0, 0, 0, 0, 0});
    // Classes and objects share one numbering in the order they appear: projector class 1 and
    // object 2, ply class 3 and object 4, point class 5 and first point 6. The second point
    // therefore starts with 05 80 instead of a class name.
    const Bytes expected =
        B({0xFF, 0xFF, 0x00, 0x00, 0x0D, 0x00}) + Ascii("OVIPProjector") + B({0x00, 0x01, 0x00}) +
        B({0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x00}) + Ascii("ProjectorPoints") + B({0x00}) +
        B({0xFF, 0xFE, 0xFF, 0x03, 'P', 0, 'l', 0, 'y', 0}) + B({0x02, 0x00}) +
        B({0xFF, 0xFF, 0x00, 0x00, 0x17, 0x00}) + Ascii("ProjectorPointAndNormal") + B({0x00}) +
        B({0xFF, 0xFE, 0xFF, 0x02, 'P', 0, '1', 0}) + B({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) +
        B({0, 0, 0, 0, 0, 0, 0x00, 0x40}) + B({0, 0, 0, 0, 0, 0, 0xE0, 0x3F}) + B({0x01}) + zero + zero +
        B({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) + B({0x05, 0x80}) + B({0x00}) +
        B({0xFF, 0xFE, 0xFF, 0x02, 'P', 0, '2', 0}) + B({0, 0, 0, 0, 0, 0, 0x00, 0xC0}) + zero + zero +
        B({0x00}) + zero + zero + zero;
    const Bytes frame = EncodeFrame(0, projector);
    // The first 8 bytes are the frame header; the expected bytes are the payload alone.
    EXPECT_EQ(Bytes(frame.begin() + 8, frame.end()), expected);
    std::string error;
    const std::unique_ptr<CObject> decoded = DecodePacket(expected, error);
    ASSERT_TRUE(decoded) << error;
    const auto* back =
        static_cast<const ProjectorPoints*>(static_cast<const OVIPProjector&>(*decoded).items[0]);
    ASSERT_EQ(back->points.GetSize(), 2u);
    EXPECT_EQ(back->points[0]->name, "P1");
    EXPECT_TRUE(back->points[0]->HasNormal());
    EXPECT_EQ(back->points[1]->name, "P2");
    EXPECT_EQ(back->points[1]->position.x, -2.0);
}

// Drops the frame header, leaving what DecodePacket takes.
Bytes payloadOf(const CObject& packet) {
    Bytes frame = EncodeFrame(0, packet);
    return Bytes(frame.begin() + 8, frame.end());
}

// Every packet survives a round trip: decoding its payload and encoding again gives the same bytes.
TEST(HostLinkFrames, EveryPacketRoundTrips) {
    auto projector = std::make_unique<OVIPProjector>();
    auto ply = std::make_unique<ProjectorPoints>();
    ply->name = "Ply 1";
    auto point = std::make_unique<ProjectorPointAndNormal>();
    point->name = "P1";
    point->position = {1, 2, 3};
    point->SetNormal({0, 0, 1});
    ply->points.Add(point.release());
    projector->items.Add(ply.release());
    auto item = std::make_unique<ProjectorCommandItem>();
    item->name = "Show";
    projector->items.Add(item.release());

    auto cal = std::make_unique<OVIPProjectorCAL>();
    auto tool = std::make_unique<ProjectorToolCal>();
    tool->name = "T";
    auto calPoint = std::make_unique<ProjectorToolCalPoint>();
    calPoint->name = "1";
    calPoint->flags = 3;
    tool->points.Add(calPoint.release());
    cal->AppendToolCals(tool.release());

    auto group = std::make_unique<OVIPMeasGroup>();
    group->items.push_back({"a", "G", {1, 2, 3}});
    auto report = std::make_unique<OVIPInstReportItem>();
    report->title = "Status";
    report->lines.Add("one");
    auto list = std::make_unique<OVIPNetworkElementList>();
    // Default-built elements are enough here: they bring the nested class tag and record into the
    // payload.
    list->elements.Add(new OVIPNetworkElement);
    auto measurement = std::make_unique<OVIPMeasurement>();
    measurement->data.Add(new OVIPMeasDataXYZ);
    auto browse = std::make_unique<OVIPBrowseReply>();
    browse->instruments.push_back({"h", "Echo", 0, 2, 154});
    auto frame = std::make_unique<OVIPGeomFrame>();
    frame->notes.Add("n");
    frame->frame.SetTranslation({1, 2, 3});

    std::vector<std::unique_ptr<CObject>> packets;
    packets.push_back(std::move(projector));
    packets.push_back(std::move(cal));
    packets.push_back(std::move(group));
    packets.push_back(std::move(report));
    packets.push_back(std::move(list));
    packets.push_back(std::move(measurement));
    packets.push_back(std::move(browse));
    packets.push_back(std::move(frame));
    // These are created by class name, as the archive does on loading, and go out with their
    // default fields.
    for (const char* name :
         {"OVIPLogon", "OVIPLogonReply", "OVIPSocketReady", "OVIPInterfaceReady", "OVIPCommand",
          "OVIPInstToWorking", "OVIPRemoveLastMeasurement", "OVIPInspectionNavigation", "OVIPImportFile",
          "OVIPBrowseRequest", "OVIPNameListRequest", "OVIPNameListReply", "OVIPGroupTarget",
          "OVIPScanPerimeter", "OVIPCloud"}) {
        packets.emplace_back(CRuntimeClass::FromName(name)->CreateObject());
    }
    for (const auto& packet : packets) {
        const Bytes payload = payloadOf(*packet);
        std::string error;
        const std::unique_ptr<CObject> decoded = DecodePacket(payload, error);
        ASSERT_TRUE(decoded) << packet->GetRuntimeClass()->m_lpszClassName << ": " << error;
        // Comparing bytes covers nested objects too and needs no equality operator on the packets.
        // The class name tells which packet failed.
        EXPECT_EQ(payloadOf(*decoded), payload) << packet->GetRuntimeClass()->m_lpszClassName;
    }
}

// Payloads far larger than the archive's buffer are read where they lie: every point comes back,
// names of every length and text included, and a cloud short of its last point is refused.
TEST(HostLinkFrames, LargePacketsRoundTrip) {
    auto projector = std::make_unique<OVIPProjector>();
    auto ply = std::make_unique<ProjectorPoints>();
    for (int i = 0; i < 3000; ++i) {
        auto point = std::make_unique<ProjectorPointAndNormal>();
        // Every seventh name is 0 to 299 letters plus a two-byte UTF-8 character, so lengths fall
        // on both sides of 255, where the archive's one-byte length form ends.
        point->name = i % 7 == 0 ? std::string(static_cast<std::size_t>(i % 300), 'n') + "\xC3\xBC"
                                 : "P" + std::to_string(i);
        point->position = {i * 0.5, -i * 0.25, 1.0};
        // Points with and without a normal alternate, so both values of the flag are read back.
        if (i % 2 == 0) {
            point->SetNormal({0, 0, 1});
        }
        ply->points.Add(point.release());
    }
    projector->items.Add(ply.release());
    OVIPCloud cloud;
    for (int i = 0; i < 3000; ++i) {
        // The cast wraps at 256, so the flag byte takes every value. 3000 points of 25 bytes make
        // 75000, above the 50000 checked below.
        cloud.AddPoint({i * 1.0, 2.0, -3.0, static_cast<BYTE>(i)});
    }
    for (const CObject* packet :
         {static_cast<const CObject*>(projector.get()), static_cast<const CObject*>(&cloud)}) {
        const Bytes payload = payloadOf(*packet);
        ASSERT_GT(payload.size(), 50000u);
        std::string error;
        const std::unique_ptr<CObject> decoded = DecodePacket(payload, error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(payloadOf(*decoded), payload);
    }
    const Bytes cut = payloadOf(cloud);
    std::string error;
    // 25 bytes are exactly one point: the count still says 3000 while only 2999 follow.
    EXPECT_FALSE(DecodePacket(Bytes(cut.begin(), cut.end() - 25), error));
}

TEST(HostLinkFrames, BadPayloadsAreRefused) {
    // A valid payload; the short and the overlong case differ from it by one byte.
    const Bytes command = NewClass("OVIPCommand") + B({0x00}) + WideString("Go");
    struct Case {
        const char* what;
        Bytes payload;
    };
    // Each payload breaks one rule. In the cloud case two empty strings precede a count of
    // 0x7FFFFFFF with no points behind it, which must be refused rather than believed. In the ply
    // case the count is 2 and the second entry is 06 00, the index of the first point; accepting
    // it would give one object two owners. The foreign item is a well-formed OVIPCommand, so only
    // its class is wrong. A null object reads without an exception and is refused for yielding no
    // packet.
    const Case cases[] = {
        {"unknown class", NewClass("OVIPNothing") + B({0x00})},
        {"higher version", NewClass("OVIPCommand") + B({0x01}) + WideString("Go")},
        {"short record", Bytes(command.begin(), command.end() - 1)},
        {"bytes after the record", command + B({0x00})},
        {"null object", B({0x00, 0x00})},
        {"empty", Bytes()},
        {"cloud count beyond its bytes",
         NewClass("OVIPCloud") + B({0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"group count beyond its bytes", NewClass("OVIPMeasGroup") + B({0x00, 0xFF, 0xFF, 0xFF, 0xFF})},
        // The projector's one item refers back to the projector itself (object index 2).
        {"item owned twice", NewClass("OVIPProjector") + B({0x00, 0x01, 0x00, 0x02, 0x00})},
        // A ply whose second point is its first again.
        {"point owned twice",
         NewClass("OVIPProjector") + B({0x00, 0x01, 0x00}) + NewClass("ProjectorPoints") +
             B({0x00, 0x00, 0x02, 0x00}) + NewClass("ProjectorPointAndNormal") + B({0x00, 0x00}) +
             Bytes(24, std::byte{0}) + B({0x00}) + Bytes(24, std::byte{0}) + B({0x06, 0x00})},
        {"item of a foreign class in a tool list",
         NewClass("OVIPProjectorCAL") + B({0x00, 0x01, 0x00}) + NewClass("OVIPCommand") + B({0x00, 0x00})},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(DecodePacket(c.payload, error), nullptr) << c.what;
        // A refusal must also give its reason, not just a null packet.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(HostLinkFrames, BorrowedToolsAreNotDeletedByRemoveAll) {
    // Lives on the stack, so deleting it through the list would be an error.
    ProjectorToolCal tool;
    {
        OVIPProjectorCAL cal;
        cal.AppendToolCals(&tool);
        // Must empty the list without deleting, before cal goes out of scope; the tool is still
        // used after the block.
        cal.tools.RemoveAll();
    }
    EXPECT_EQ(tool.points.GetSize(), 0u);
}

} // namespace
