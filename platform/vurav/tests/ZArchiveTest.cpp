/*
 * Checks ZArchive as an ordered store of typed keys and child nodes, by storing values and reading
 * them back by name or by position. A read with no usable key gives the caller's default instead
 * of an error.
 */
#include "platform/vurav/ZArchive.h"

#include <gtest/gtest.h>

namespace {

TEST(ZArchiveTest, KeysKeepStoreOrderAndAreReplacedInPlace) {
    ZArchive node;
    node.storeInt("a", 1);
    node.storeDouble("b", 2.5, 3);
    node.storeString("c", "x");
    // Storing under an existing name changes the value where it stands: there are still three keys
    // and "a" is still the first.
    node.storeInt("a", 7);
    ASSERT_EQ(node.getKeys().size(), 3u);
    EXPECT_EQ(node.getKeys()[0].name(), "a");
    EXPECT_EQ(node.readInt("a", 0), 7);
    EXPECT_EQ(node.getKeys()[1].precision(), 3);
    EXPECT_EQ(node.readString("c", ""), "x");
}

TEST(ZArchiveTest, MissingKeysAndOtherTypesGiveTheDefault) {
    ZArchive node;
    node.storeString("s", "text");
    // Text is not converted to a number, so the default comes back.
    EXPECT_EQ(node.readInt("s", 4), 4);
    EXPECT_EQ(node.readDouble("missing", 1.5), 1.5);
    EXPECT_EQ(node.readDouble("s", 1.5), 1.5);
    node.storeInt("whole", 3);
    EXPECT_EQ(node.readDouble("whole", 1.5), 3.0); // a number is a number
    EXPECT_EQ(node.readString("missing", "d"), "d");
}

TEST(ZArchiveTest, ChildrenInCreationOrderUnnamed) {
    ZArchive node;
    ZArchive& first = node.createChild();
    first.setName(ZString("A"));
    node.createChild();
    ASSERT_EQ(node.getChildren().size(), 2u);
    EXPECT_EQ(node.getChildren()[0]->getName(), "A");
    EXPECT_EQ(node.getChildren()[1]->getName(), "");
    EXPECT_FALSE(node.getChildren()[0]->getName() == "a");
}

} // namespace
