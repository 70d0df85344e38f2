// Which received file-names records a reader converts: one conversion per run, none once the
// dialog has begun to end.
#include "pointcloud/hostlink/ReaderQuickSock.h"
#include "pointcloud/records/tvxE57QuickHeader.h"
#include "pointcloud/records/tvxE57UserName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tvx::test {
namespace {

// Stands in for the reader's dialog and keeps the output path of each request that reaches it, in
// order, so a test can tell from the paths alone which records were converted.
class FakeDialog : public ReaderHostDialog {
public:
    void ConvertRequest(const tvxE57FileNames& names) override {
        converted.push_back(names.m_outputPath.str());
    }
    void EndForDisconnect() override { ending = true; }
    // ProcessPacket asks this before it hands a request on; a test sets the flag directly instead
    // of going through EndForDisconnect.
    bool IsEnding() const override { return ending; }

    std::vector<std::string> converted;
    bool ending = false;
};

// A received packet: new objects, as the archive makes them.
CObArray packetOf(const std::vector<std::string>& outputs, bool withHeader) {
    CObArray packet;
    if (withHeader) {
        packet.Add(new tvxE57QuickHeader);
    }
    // This object is not a request, so the transport has to search past it. Without the header it
    // sits at index 0 and the first file-names record at index 1.
    packet.Add(new tvxE57UserName);
    for (const std::string& output : outputs) {
        auto* names = new tvxE57FileNames;
        names->m_outputPath = output.c_str();
        packet.Add(names);
    }
    return packet;
}

TEST(ReaderQuickSock, OnlyTheFirstRequestOfARunIsConverted) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> packets;
        bool endingBefore;
        std::vector<std::string> converted;
    };
    const Case cases[] = {
        {"one request with header", {{"a"}}, false, {"a"}},
        {"two records in one packet: the first", {{"a", "b"}}, false, {"a"}},
        {"a packet without records leaves the reader waiting", {{}, {"a"}}, false, {"a"}},
        {"a second packet is ignored", {{"a"}, {"b"}}, false, {"a"}},
        {"nothing once the dialog has begun to end", {{"a"}}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDialog dialog;
        dialog.ending = c.endingBefore;
        // The flag that a request was taken lives in the transport and is never reset, so the
        // packets of one case share a transport and each case makes its own.
        ReaderQuickSock transport(dialog);
        for (const auto& outputs : c.packets) {
            CObArray packet = packetOf(outputs, true);
            transport.ProcessPacket(packet); // deletes every object (ASan checks)
            EXPECT_TRUE(packet.IsEmpty());
        }
        EXPECT_EQ(dialog.converted, c.converted);
    }
}

TEST(ReaderQuickSock, AnObjectReferencedTwiceIsDeletedOnce) {
    FakeDialog dialog;
    ReaderQuickSock transport(dialog);
    CObArray packet = packetOf({"a"}, false);
    // Index 1 is the file-names record, as this packet has no header. The array now holds three
    // pointers to two objects, and deleting per pointer would free the record twice.
    packet.Add(packet[1]);
    transport.ProcessPacket(packet);
    EXPECT_EQ(dialog.converted, std::vector<std::string>{"a"});
}

} // namespace
} // namespace tvx::test
