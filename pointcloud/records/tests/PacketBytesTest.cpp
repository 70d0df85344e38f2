/*
 * Checks a whole transport packet, an object array stored through an archive, where class
 * information precedes each object. One packet is written out by hand and compared in both
 * directions: storing must give these bytes, and loading them must give equal objects. Loading
 * finds classes by name, so a further test asks for each registered record that way.
 */
#include "platform/mfc/CObArray.h"
#include "pointcloud/records/tvxE57FileNames.h"
#include "pointcloud/records/tvxE57QuickHeader.h"
#include "pointcloud/records/tvxE57UserName.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace tvx::test {
namespace {

TEST(Packets, AnnouncementBytes) {
    tvxE57QuickHeader header;
    // A port whose bytes all differ shows the byte order: 0xABCD is stored in four bytes as CD AB
    // 00 00.
    header.m_address.Set("127.0.0.1", 0xABCD);
    tvxE57UserName user;
    user.m_name = "E57";
    CObArray packet;
    // These objects live on the stack, so DeleteElements must not be called on this array, unlike
    // on the loaded one below.
    packet.Add(&header);
    packet.Add(&user);

    // FF FF announces a class not seen before in the archive; its schema (0) and name length
    // follow, 0x11 for the 17 letters of tvxE57QuickHeader and 0x0E for the 14 of tvxE57UserName.
    // Classes and objects share one numbering, which is why the second class is number 3.
    const Bytes expected = B({0x02, 0x00,                            // two objects
                              0xFF, 0xFF, 0x00, 0x00, 0x11, 0x00}) + // new class 1
                           Ascii("tvxE57QuickHeader") +
                           B({0x00, 0x00}) +                                     // object 2
                           B({0xFF, 0xFE, 0xFF, 0x09}) + Utf16le(u"127.0.0.1") + // host
                           B({0xCD, 0xAB, 0x00, 0x00}) +                         // listen port
                           B({0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00}) +             // new class 3
                           Ascii("tvxE57UserName") + B({0x00}) +                 // object 4
                           B({0xFF, 0xFE, 0xFF, 0x03}) + Utf16le(u"E57");
    EXPECT_EQ(Store([&](CArchive& ar) { packet.Serialize(ar); }), expected);

    CObArray back;
    Load(expected, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 2u);
    auto* backHeader = DYNAMIC_DOWNCAST(tvxE57QuickHeader, back[0]);
    auto* backUser = DYNAMIC_DOWNCAST(tvxE57UserName, back[1]);
    ASSERT_NE(backHeader, nullptr);
    ASSERT_NE(backUser, nullptr);
    EXPECT_EQ(backHeader->m_address.m_host, "127.0.0.1");
    EXPECT_EQ(backHeader->m_address.m_port, 0xABCD);
    EXPECT_EQ(backUser->m_name, "E57");
    // Loading created these objects on the heap and the array does not free them by itself.
    back.DeleteElements();
}

TEST(Packets, EveryRegisteredRecordCanBeCreatedByName) {
    for (const char* name :
         {"tvxE57DataHeader", "tvxE57FileNames", "tvxE57FileSchema", "tvxE57PointBlock", "tvxE57PointCloud",
          "tvxE57PointGroup", "tvxE57QuickHeader", "tvxE57SocketAddress", "tvxE57UserName"}) {
        SCOPED_TRACE(name);
        const CRuntimeClass* cls = CRuntimeClass::FromName(name);
        // Null here means the class record is not linked in or not registered, and a packet naming
        // that class could not be loaded.
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->m_wSchema, 0u);
        std::unique_ptr<CObject> object(cls->CreateObject());
        EXPECT_EQ(object->GetRuntimeClass(), cls);
    }
}

TEST(Packets, EmptyArrayIsTwoZeroBytes) {
    CObArray empty;
    EXPECT_EQ(Store([&](CArchive& ar) { empty.Serialize(ar); }), B({0x00, 0x00}));
}

} // namespace
} // namespace tvx::test
