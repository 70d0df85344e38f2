/*
 * Checks that a packet's fields can be printed as JSON and turned back into the same packet. The
 * table pairs a function that makes a packet with its expected text; one test traces the packet
 * while it is decoded, builds a second one from the text and compares the payload bytes of both. A
 * second table holds texts that must be refused with a message. The last test uses a point class
 * with its own small memory pool, so that a new object can lie where a freed one lay.
 */
#include "platform/hostlink/FieldTrace.h"
#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/hostlink/WireProtocol.h"
#include "sim/orvalishost/PacketFromFields.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// A point whose objects take the slot freed last first, as a fast allocator hands memory out: an
// object freed while its record is written is replaced at the same address by the next one.
class RecycledPoint : public ProjectorPointAndNormal {
    DECLARE_SERIAL(RecycledPoint)
public:
    // Because these belong to the class, creating a point by its class name also draws from the
    // slots, without the creating code knowing of them.
    static void* operator new(std::size_t size);
    static void operator delete(void* object);
};

// Registers the class by name, which lets the field text below ask for "RecycledPoint".
IMPLEMENT_SERIAL(RecycledPoint, ProjectorPointAndNormal, 0)

struct RecycledSlots {
    static constexpr std::size_t kSlots = 4;
    // Raw storage aligned for the first slot; the others follow aligned because a type's size is a
    // multiple of its alignment.
    alignas(std::max_align_t) std::byte memory[kSlots][sizeof(RecycledPoint)];
    // Counts slots handed out for the first time and never goes down; returned slots come back
    // through the list below.
    std::size_t used = 0;
    std::vector<void*> freed; // the last freed on top
};

RecycledSlots& recycledSlots() {
    static RecycledSlots slots;
    return slots;
}

void* RecycledPoint::operator new(std::size_t size) {
    RecycledSlots& slots = recycledSlots();
    // A larger derived class would inherit this operator and overrun its slot, so another size is
    // refused.
    if (size != sizeof(RecycledPoint)) {
        throw std::bad_alloc();
    }
    // Freed slots go before untouched ones. For example, the first object takes slot 0 and used
    // becomes 1; once it is deleted, the next object gets slot 0 again and used stays 1.
    if (!slots.freed.empty()) {
        void* const slot = slots.freed.back();
        slots.freed.pop_back();
        return slot;
    }
    if (slots.used == RecycledSlots::kSlots) {
        throw std::bad_alloc();
    }
    return slots.memory[slots.used++];
}

void RecycledPoint::operator delete(void* object) {
    recycledSlots().freed.push_back(object);
}

using tvx::hostlink::EncodeFrame;
using tvx::hostlink::kFrameHeaderBytes;

// Drops the frame header, so packets are compared by their content alone. The request number 0 is
// arbitrary here, as it does not reach the result.
std::vector<std::byte> payloadOf(const CObject& packet) {
    const std::vector<std::byte> frame = EncodeFrame(0, packet);
    return {frame.begin() + kFrameHeaderBytes, frame.end()};
}

std::string fieldsOf(const CObject& packet) {
    // The trace has to exist before the decoding starts, since it gathers the fields while they
    // are read; the decoded object itself is thrown away.
    const tvx::hostlink::FieldTrace trace;
    std::string error;
    EXPECT_NE(tvx::hostlink::DecodePacket(payloadOf(packet), error), nullptr) << error;
    return trace.Json();
}

std::unique_ptr<CObject> signOn() {
    return std::make_unique<OVIPSignOn>(7, CString("Coll"), 0, 48.0, CString("KST 1"));
}

std::unique_ptr<CObject> projector() {
    auto packet = std::make_unique<OVIPProjector>();
    auto ply = std::make_unique<ProjectorPoints>();
    ply->name = "Ply";
    auto point = std::make_unique<ProjectorPointAndNormal>();
    point->name = "P1";
    point->position = Vector(1, 2, 3);
    // With a normal set, the expected text shows BYTE 1 before the second vector; the points in
    // the last test carry 0 there.
    point->SetNormal(Vector(0, 0, 1));
    ply->points.Add(point.release());
    packet->items.Add(ply.release());
    return packet;
}

std::unique_ptr<CObject> cloud() {
    auto packet = std::make_unique<OVIPCloud>();
    packet->collection = "C";
    packet->cloudName = "N";
    // One point takes 25 bytes in the expected text: three doubles of 8 bytes each, lowest byte
    // first, and one byte for the final 1.
    packet->AddPoint({1.0, 2.0, 3.0, 1});
    return packet;
}

std::unique_ptr<CObject> report() {
    auto packet = std::make_unique<OVIPInstReportItem>();
    packet->title = "T";
    // The inner quotes check that text is escaped when printed and unescaped when built.
    packet->text = "a \"b\"";
    packet->lines.Add("x");
    packet->lines.Add("y");
    return packet;
}

std::unique_ptr<CObject> instToWorking() {
    auto packet = std::make_unique<OVIPInstToWorking>();
    // An off-diagonal value shows the order of the matrix: row by row it is the fourth number,
    // while a transposed matrix would put it thirteenth.
    packet->instToWorking.M[0][3] = 0.5;
    return packet;
}

struct Case {
    const char* className;
    // A function rather than a packet, so the table holds no packets and the test makes a fresh
    // one for each row.
    std::function<std::unique_ptr<CObject>()> make;
    const char* fields;
};

const Case kCases[] = {
    {"OVIPSignOn", signOn,
     R"([{"WORD":7},{"CString":"Coll"},{"WORD":0},{"double":48.0},{"CString":"KST 1"}])"},
    {"OVIPProjector", projector,
     R"([{"objects":[{"class":"ProjectorPoints","fields":[{"CString":"Ply"},{"objects":[{"class":)"
     R"("ProjectorPointAndNormal","fields":[{"CString":"P1"},{"Vector":[1.0,2.0,3.0]},{"BYTE":1},)"
     R"({"Vector":[0.0,0.0,1.0]}]}]}]}]}])"},
    {"OVIPCloud", cloud,
     R"([{"CString":"C"},{"CString":"N"},{"DWORD":1},)"
     R"({"bytes":"000000000000F03F0000000000000040000000000000084001"}])"},
    {"OVIPInstReportItem", report, R"([{"CString":"T"},{"CString":"a \"b\""},{"CStringArray":["x","y"]}])"},
    {"OVIPInstToWorking", instToWorking,
     R"([{"Transform":[1.0,0.0,0.0,0.5,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0]}])"},
    {"OVIPSocketReady", [] { return std::make_unique<OVIPSocketReady>(); }, "[]"},
};

TEST(PacketFields, TracedAndBuiltBackToTheSameBytes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.className);
        const std::unique_ptr<CObject> packet = c.make();
        EXPECT_EQ(fieldsOf(*packet), c.fields);
        std::string error;
        // Builds from the table's text, not from the traced one, so an error in tracing cannot
        // hide an error in building.
        const std::unique_ptr<CObject> built = tvx::sim::PacketFromFields(c.className, c.fields, error);
        ASSERT_NE(built, nullptr) << error;
        EXPECT_EQ(payloadOf(*built), payloadOf(*packet));
    }
}

TEST(PacketFields, RefusesWhatTheClassWouldNotRead) {
    struct Refusal {
        const char* className;
        const char* fields;
    };
    // Each row breaks one rule: an unknown class, a wrong type, a field too many or too few, a
    // value out of range (65536 is one above the largest WORD), broken JSON or an object of a
    // class the list does not take. In the cloud rows, one point comes with 1 byte instead of 25,
    // and a single hex digit makes no whole byte.
    const Refusal refusals[] = {
        {"OVIPNothing", "[]"},
        {"OVIPCommand", R"([{"int":2}])"},
        {"OVIPCommand", R"([{"CString":"a"},{"CString":"b"}])"},
        {"OVIPCommand", R"([])"},
        {"OVIPSignOn", R"([{"WORD":65536}])"},
        {"OVIPProcessCompleted", R"([{"int":1.5}])"},
        {"OVIPCommand", R"({"CString":"a"})"},
        {"OVIPCommand", R"([{"CString":"a","int":1}])"},
        {"OVIPCommand", R"([{"CString":"a"})"},
        {"OVIPProjectorCAL", R"([{"objects":[{"class":"OVIPCommand","fields":[{"CString":"a"}]}]}])"},
        {"OVIPCloud", R"([{"CString":"C"},{"CString":"N"},{"DWORD":1},{"bytes":"00"}])"},
        {"OVIPCloud", R"([{"CString":"C"},{"CString":"N"},{"DWORD":0},{"bytes":"0"}])"},
        {"OVIPInstToWorking", R"([{"Transform":[1,2]}])"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(std::string(r.className) + " " + r.fields);
        std::string error;
        EXPECT_EQ(tvx::sim::PacketFromFields(r.className, r.fields, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// Each object of a list is a new one even when it comes to lie where an earlier one lay.
TEST(PacketFields, ObjectsAtAReusedAddressStayApart) {
    // An archive that knows objects by their address could take the second point for the first if
    // it lay in the same slot, and the list would then name P1 twice. Different names and
    // positions make that visible.
    const char* const fields =
        R"([{"objects":[{"class":"RecycledPoint","fields":[{"CString":"P1"},{"Vector":[1.0,0.0,0.0]},)"
        R"({"BYTE":0},{"Vector":[0.0,0.0,0.0]}]},{"class":"RecycledPoint","fields":[{"CString":"P2"},)"
        R"({"Vector":[2.0,0.0,0.0]},{"BYTE":0},{"Vector":[0.0,0.0,0.0]}]}]}])";
    std::string error;
    const std::unique_ptr<CObject> built = tvx::sim::PacketFromFields("OVIPProjector", fields, error);
    ASSERT_NE(built, nullptr) << error;
    const auto& items = static_cast<const OVIPProjector&>(*built).items;
    ASSERT_EQ(items.GetSize(), 2u);
    std::vector<std::string> names;
    for (const CObject* item : items) {
        // The exact class is checked first because the static_cast below does not check it.
        ASSERT_EQ(item->GetRuntimeClass(), RUNTIME_CLASS(RecycledPoint));
        names.emplace_back(static_cast<const RecycledPoint*>(item)->name.GetString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"P1", "P2"}));
}

} // namespace
