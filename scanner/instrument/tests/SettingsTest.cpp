/*
 * Pins down the byte layout of the instrument's stored settings and how they read back. Archives
 * are written to and loaded from byte vectors through the Store and Load helpers. The tests
 * compare a new instrument's bytes with a literal, send changed values through a round trip, and
 * cut a valid archive at each length.
 */
#include "scanner/instrument/OVLusko.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace tvx::test;

// Gives the length and content of the base's record, so the golden test can find where the
// instrument's own part begins without a fixed offset.
Bytes storeBase() {
    OVInstBase base(1, 1);
    return Store([&](CArchive& ar) { base.Serialize(ar); });
}

// After construction the instrument's own part follows the base's record.
TEST(LuskoSettings, GoldenPartAfterConstruction) {
    OVLusko instrument;
    const Bytes bytes = Store([&](CArchive& ar) { instrument.Serialize(ar); });
    const Bytes base = storeBase();
    ASSERT_GT(bytes.size(), base.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(base.size())), base);
    const Bytes part(bytes.begin() + static_cast<std::ptrdiff_t>(base.size()), bytes.end());
    EXPECT_EQ(part, B({0x00}) + WideString("") + WideString("") + WideString("P1") +
                        WideString("MetraCloud") + WideString("c:\\Orvalis Data\\STL\\MetraMesh") +
                        B({0x01, 0x01}));
    // The path has 29 characters, 0x1D, so its text takes 58 bytes and ends before the two flag
    // bytes. The four bytes ahead of it are MFC's Unicode string mark and the length.
    EXPECT_EQ(B({0xFF, 0xFE, 0xFF, 0x1D}), Bytes(part.end() - 2 - 58 - 4, part.end() - 2 - 58));
}

TEST(LuskoSettings, FlagsReadBackAndAnyNonzeroByteIsTrue) {
    OVLusko stored;
    stored.m_collectionName = "Coll";
    stored.m_groupName = "Main";
    stored.m_sendCloud = false;
    stored.m_exportSTL = true;
    const Bytes bytes = Store([&](CArchive& ar) { stored.Serialize(ar); });
    OVLusko loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_collectionName, CString("Coll"));
    EXPECT_EQ(loaded.m_groupName, CString("Main"));
    EXPECT_FALSE(loaded.m_sendCloud);
    EXPECT_TRUE(loaded.m_exportSTL);

    Bytes two = bytes;
    // The cloud flag is the last byte but one. The first load left m_sendCloud false, so the true
    // below must come from the 2.
    two[two.size() - 2] = std::byte{2};
    Load(two, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_TRUE(loaded.m_sendCloud);
}

// Every prefix of a valid archive fails cleanly with an archive error.
TEST(LuskoSettings, TruncatedArchivesFail) {
    OVLusko stored;
    const Bytes bytes = Store([&](CArchive& ar) { stored.Serialize(ar); });
    // The loop stops one byte short of the full archive, which would load, and starts with an
    // empty one.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        OVLusko loaded;
        EXPECT_NE(LoadFailure(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)),
                              [&](CArchive& ar) { loaded.Serialize(ar); }),
                  CArchiveException::none);
    }
}

} // namespace
