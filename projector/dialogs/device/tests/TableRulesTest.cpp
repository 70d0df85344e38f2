/*
 * Pins down which index StateSpaceIndex gives for a set of ids, and how StateSpaceText formats a
 * value differently depending on the id.
 */
#include "projector/dialogs/device/TableRules.h"

#include <gtest/gtest.h>

namespace Quorix::Device::Projector::Properties {
namespace {

TEST(TableRulesTest, StateSpaceFieldsAndFormats) {
    // Indexes don't follow id order: 1104 maps to 1, which lies between 1101 and 1102.
    const std::pair<int, LONG> indexes[] = {{1101, 0},  {1102, 2}, {1103, 4},  {1104, 1},
                                            {1111, 11}, {1112, 9}, {1119, 18}, {1120, 19}};
    for (const auto& [edit, index] : indexes) {
        EXPECT_EQ(StateSpaceIndex(edit), index) << edit;
    }
    EXPECT_EQ(StateSpaceText(1120, 2.6), u"3"); // the exponent rounds
    EXPECT_EQ(StateSpaceText(1101, -0.125), u"-0.12500000");
}

} // namespace
} // namespace Quorix::Device::Projector::Properties
