#include "platform/brantel/Filters.h"
#include "platform/mfc/testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace tvx::test;

TEST(Filters, StartsWithTheDefaults) {
    const Filters filters;
    EXPECT_EQ(filters.GetFilterType(), 0);
    EXPECT_EQ(filters.GetMinAngle(), 12.0);
    EXPECT_EQ(filters.GetNumPoints(), 20);
    EXPECT_EQ(filters.GetMinDistance(), 2.0);
}

TEST(Filters, SettersRefuseWhatNoFilterCanUse) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Filters filters;
    EXPECT_FALSE(filters.SetFilterType(-1));
    EXPECT_FALSE(filters.SetFilterType(4));
    EXPECT_TRUE(filters.SetFilterType(3));
    EXPECT_FALSE(filters.SetNumPoints(1));
    EXPECT_TRUE(filters.SetNumPoints(2));
    for (const double bad : {-0.5, nan, inf}) {
        EXPECT_FALSE(filters.SetMinAngle(bad));
        EXPECT_FALSE(filters.SetMinDistance(bad));
    }
    EXPECT_TRUE(filters.SetMinAngle(0.0));
    EXPECT_EQ(filters.GetFilterType(), 3);
    EXPECT_EQ(filters.GetNumPoints(), 2);
    EXPECT_EQ(filters.GetMinAngle(), 0.0);
    EXPECT_EQ(filters.GetMinDistance(), 2.0);
}

TEST(Filters, DescribesTheFilterAsTheButtonShowsIt) {
    struct Case {
        int type;
        const char* text;
    };
    const Case kCases[] = {{0, "Filter:  NONE SET"},
                           {1, "Filter: Min Angle 12.5 deg."},
                           {2, "Filter: 7 Pts."},
                           {3, "Filter: Min Dist.   0.25 in."}};
    Filters filters;
    filters.SetMinAngle(12.5);
    filters.SetNumPoints(7);
    filters.SetMinDistance(0.25);
    for (const Case& c : kCases) {
        ASSERT_TRUE(filters.SetFilterType(c.type));
        EXPECT_EQ(filters.GetFilterDescription().str(), c.text);
    }
}

TEST(Filters, ArchivesTypeAndParametersAfterAVersionByte) {
    Filters filters;
    filters.SetFilterType(2);
    filters.SetMinAngle(10.0);
    filters.SetNumPoints(5);
    filters.SetMinDistance(0.5);
    const Bytes expected = B({0}) + I32(2) + F64(10.0) + I32(5) + F64(0.5);
    EXPECT_EQ(Store([&](CArchive& ar) { filters.Serialize(ar); }), expected);
    Filters loaded;
    Load(expected, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetFilterDescription().str(), "Filter: 5 Pts.");
    EXPECT_EQ(loaded.GetMinDistance(), 0.5);
}

TEST(Filters, ARecordWithValuesNoFilterTakesKeepsTheFilter) {
    Filters filters;
    Load(B({0}) + I32(9) + F64(10.0) + I32(5) + F64(0.5), [&](CArchive& ar) { filters.Serialize(ar); });
    EXPECT_EQ(filters.GetFilterType(), 0);
    EXPECT_EQ(filters.GetNumPoints(), 20);
    Load(B({0}) + I32(1) + F64(-3.0) + I32(1) + F64(0.5), [&](CArchive& ar) { filters.Serialize(ar); });
    EXPECT_EQ(filters.GetFilterType(), 1);
    EXPECT_EQ(filters.GetMinAngle(), 12.0);
    EXPECT_EQ(filters.GetNumPoints(), 20);
    EXPECT_EQ(filters.GetMinDistance(), 0.5);
}

} // namespace
