/*
 * Checks that a client can load settings records of versions 0 to 4 and refuses incomplete ones.
 * OldRecord writes the layout of a chosen version from a client's objects, and a fresh client
 * reads the bytes back. Comparing version 4 with the client's own output ties the copied layout to
 * the real one.
 */
#include "platform/mfc/CArchive.h"
#include "platform/rudave/TVXSerialize.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/operator/LPTOperator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// A settings record of an older version, written field by field from a client's objects.
class OldRecord : public CObject {
public:
    OldRecord(LPTOperator& source, BYTE version) : m_source(source), m_version(version) {}
    void Serialize(CArchive& ar) override {
        ar << m_version << BYTE{1};
        m_source.m_tool->Serialize(ar);
        m_source.m_part->Serialize(ar);
        m_source.m_offlinePart->Serialize(ar);
        // Each version only adds one value at the end. The order of these blocks is the record's
        // layout, so a new value belongs after the last one.
        if (m_version >= 1) {
            ar << static_cast<DWORD>(m_source.m_target);
        }
        if (m_version >= 2) {
            m_source.m_offlineTool->Serialize(ar);
        }
        if (m_version >= 3) {
            m_source.m_filter->Serialize(ar);
        }
        if (m_version >= 4) {
            ar << static_cast<DWORD>(m_source.m_units);
        }
    }

private:
    LPTOperator& m_source;
    BYTE m_version;
};

TEST(SettingsRecordTest, OlderVersionsKeepTheDefaultsOfWhatTheyLack) {
    // The values set here differ from the defaults, so a missing one shows: a version 2 record
    // brings the target and the offline tool, while the filter type and units stay 0.
    LPTOperator source;
    source.m_tool->m_name = "T1";
    source.m_part->m_name = "Wing";
    source.m_offlinePart->m_name = "off.xml";
    source.m_target = 1;
    source.m_offlineTool->m_name = "offtool.xml";
    source.m_filter->m_filterType = FilterSettings::kMinDistance;
    source.m_units = 1;
    for (BYTE version = 0; version <= 4; ++version) {
        SCOPED_TRACE(static_cast<int>(version));
        OldRecord record(source, version);
        const std::vector<std::byte> bytes = TVXSerialize::WriteToBytes(record);
        LPTOperator loaded;
        ASSERT_EQ(TVXSerialize::ReadFromBytes(bytes, loaded), 1);
        EXPECT_EQ(loaded.m_tool->m_name, CString("T1"));
        EXPECT_EQ(loaded.m_part->m_name, CString("Wing"));
        EXPECT_EQ(loaded.m_offlinePart->m_name, CString("off.xml"));
        EXPECT_EQ(loaded.m_target, version >= 1 ? 1 : 0);
        EXPECT_EQ(loaded.m_offlineTool->m_name, CString(version >= 2 ? "offtool.xml" : ""));
        EXPECT_EQ(loaded.m_filter->m_filterType, version >= 3 ? 3 : 0);
        EXPECT_EQ(loaded.m_units, version >= 4 ? 1 : 0);
        if (version == 4) {
            // The client writes version 4, the same bytes.
            EXPECT_EQ(TVXSerialize::WriteToBytes(source), bytes);
        }
    }
}

TEST(SettingsRecordTest, ATruncatedRecordFailsCleanly) {
    LPTOperator source;
    const std::vector<std::byte> bytes = TVXSerialize::WriteToBytes(source);
    // Tries each shorter length, from no bytes to one byte less than the whole. A fresh client
    // each time keeps values of an earlier partial read out of the next.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        LPTOperator loaded;
        EXPECT_EQ(
            TVXSerialize::ReadFromBytes(std::vector<std::byte>(bytes.begin(), bytes.begin() + size), loaded),
            0)
            << size;
    }
}

} // namespace
