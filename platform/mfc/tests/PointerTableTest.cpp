/*
 * Fills a table keyed by address with 5000 neighbours, then checks lookup, refusal of a second
 * entry, writing through a returned reference, and reuse after Clear.
 */
#include "platform/mfc/PointerTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(PointerTable, FindsWhatWasEnteredThroughGrowthAndRefusesDuplicates) {
    tvx::PointerTable table;
    std::vector<std::uint64_t> objects(5000); // neighbouring addresses, as heap objects often are
    EXPECT_EQ(table.Find(&objects[0]), nullptr);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Each value is its index plus 1, so objects[7] holds 8 and objects[9] holds 10 in the
        // checks below.
        ASSERT_TRUE(table.Insert(&objects[i], static_cast<std::uint32_t>(i + 1)));
    }
    EXPECT_EQ(table.Size(), objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::uint32_t* value = table.Find(&objects[i]);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, i + 1);
    }
    EXPECT_FALSE(table.Insert(&objects[7], 99));
    EXPECT_EQ(*table.Find(&objects[7]), 8u); // the first value stays
    bool entered = true;
    std::uint32_t& value = table.FindOrEnter(&objects[9], 99, entered);
    EXPECT_FALSE(entered);
    EXPECT_EQ(value, 10u);
    const std::uint64_t another = 0;
    std::uint32_t& added = table.FindOrEnter(&another, 42, entered);
    EXPECT_TRUE(entered);
    EXPECT_EQ(added, 42u);
    // The reference leads into the table itself, so Find sees 43.
    added = 43;
    EXPECT_EQ(*table.Find(&another), 43u);
    EXPECT_EQ(table.Size(), objects.size() + 1);
    // Holds the same 0 as another but lives elsewhere: the address is the key, not the content.
    const std::uint64_t other = 0;
    EXPECT_EQ(table.Find(&other), nullptr);
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Find(&objects[7]), nullptr);
    EXPECT_TRUE(table.Insert(&objects[7], 1));
}

} // namespace
