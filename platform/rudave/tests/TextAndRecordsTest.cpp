/*
 * Tests the text helpers and the exact bytes that the record types put on an archive. The text
 * tests compare results for short inputs. The record tests use Store to capture what Serialize
 * writes and Load to feed prepared bytes back, so they fix the layout in both directions. The
 * array tests also cover ownership: copies are deep, and an object that is null, repeated, of
 * another class or owned elsewhere is refused with a CArchiveException.
 */
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/GenVec.h"
#include "platform/rudave/OptimizationParameters.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXObArray.h"
#include "platform/rudave/TextFileContainer.h"
#include "platform/rudave/Transform.h"
#include "platform/rudave/VectorArrays.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace tvx::test;

std::vector<std::string> items(const char* row) {
    CStringArray out;
    StringHelper::GetCSVItems(row, out);
    std::vector<std::string> texts;
    for (const CString& item : out) {
        texts.push_back(item.str());
    }
    return texts;
}

TEST(StringHelper, SplitsJoinsAndNames) {
    // Blanks, tabs and CR around an item are trimmed. An empty item between commas is kept, but a
    // row of nothing but blanks gives no items at all.
    EXPECT_EQ(items(" a ,\tb\r"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(items("1,,2"), (std::vector<std::string>{"1", "", "2"}));
    EXPECT_TRUE(items(" \t\r").empty());
    CStringArray row;
    row.Add("x");
    row.Add("");
    row.Add("y");
    EXPECT_EQ(StringHelper::SetCSVItemsIntoRow(row), "x,,y");
    EXPECT_TRUE(StringHelper::NameCompare("Waist", "wAIST"));
    EXPECT_FALSE(StringHelper::NameCompare("Waist", "Waist2"));
    // Only the last extension is cut, so "abb.v2.robot" keeps its inner dot. Both kinds of slash
    // end the folder part.
    EXPECT_EQ(StringHelper::ExtractBasenameFromPath("C:\\robots\\abb.v2.robot"), "abb.v2");
    EXPECT_EQ(StringHelper::ExtractBasenameFromPath("/tmp/r.robot"), "r");
    EXPECT_EQ(StringHelper::ExtractBasenameFromPath("plain"), "plain");
}

TEST(StringHelper, ReadsNumbersAsPercentLfDoes) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Reading stops at the first character that does not fit, so "7abc" gives 7. Infinity, NaN and
    // a number too large for a double count as failures.
    const Case cases[] = {{"12.5", true, 12.5}, {"  -3", true, -3.0}, {"+4e2", true, 400.0},
                          {"7abc", true, 7.0},  {".5", true, 0.5},    {"", false, 0.0},
                          {"x", false, 0.0},    {"--1", false, 0.0},  {"inf", false, 0.0},
                          {"-nan", false, 0.0}, {"1e999", false, 0.0}};
    for (const Case& c : cases) {
        // Reset for each row, so that a number read for an earlier row cannot pass for this one's.
        double value = 0.0;
        EXPECT_EQ(StringHelper::ReadDouble(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(VectorArrays, NamedLookUpAndStatistics) {
    VectorNamedArray named;
    named.Add("Alpha", Vector(1, 2, 3));
    named.Add("beta", Vector());
    EXPECT_EQ(named.FindIndex("BETA"), 1);
    EXPECT_EQ(named.FindIndex("gamma"), -1);
    DoubleArray values;
    // An empty array has an RMS of 0 and does not divide by its zero count.
    EXPECT_EQ(values.RMS(), 0.0);
    values.Add(3.0);
    values.Add(-4.0);
    // (9 + 16) / 2 = 12.5 under the root, and the mean of 3 and 4 is 3.5.
    EXPECT_DOUBLE_EQ(values.RMS(), std::sqrt(12.5));
    EXPECT_DOUBLE_EQ(values.AverageAbs(), 3.5);
    EXPECT_DOUBLE_EQ(values.AbsMax(), 4.0);
}

TEST(TextFileContainer, ReadsUtf8Or1252WithEitherLineEnd) {
    TextFileContainer text;
    // The literal is split because a hex escape takes in every hex digit after it, so "\xBFa"
    // would be read as a single character.
    text.LoadFromBytes("\xEF\xBB\xBF"
                       "a\r\nb\xC3\xA9\nc");
    ASSERT_EQ(text.GetNumLines(), 3u);
    EXPECT_EQ(text.GetLine(0), "a");
    EXPECT_EQ(text.GetLine(1), "b\xC3\xA9");
    // A 0xE9 followed by CR is not valid UTF-8, so it is read as code page 1252 and stored as the
    // two bytes C3 A9. The closing line end adds no empty line.
    text.LoadFromBytes("caf\xE9\r\n");
    ASSERT_EQ(text.GetNumLines(), 1u);
    EXPECT_EQ(text.GetLine(0), "caf\xC3\xA9");
}

TEST(Records, VectorTransformAndGenVecBytes) {
    // 1.0 is 0x3FF0000000000000 as a double, stored with its lowest byte first.
    const Bytes one = B({0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    const Bytes zero = B({0, 0, 0, 0, 0, 0, 0, 0});
    Vector v(1.0, 0.0, 1.0);
    EXPECT_EQ(Store([&](CArchive& ar) { v.Serialize(ar); }), one + zero + one);
    Transform identity;
    const Bytes row0 = one + zero + zero + zero, row1 = zero + one + zero + zero,
                row2 = zero + zero + one + zero, row3 = zero + zero + zero + one;
    EXPECT_EQ(Store([&](CArchive& ar) { identity.Serialize(ar); }), row0 + row1 + row2 + row3);
    GenVec values{1.0};
    // A count of four bytes goes before the values; Vector and Transform above write their doubles
    // with no header.
    const Bytes genVec = B({1, 0, 0, 0}) + one;
    EXPECT_EQ(Store([&](CArchive& ar) { values.Serialize(ar); }), genVec);
    GenVec loaded;
    Load(genVec, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded, values);
    // The first count is -1 as a signed number. The one below is 0x70000000, about 1.9 billion
    // doubles. No values follow either, so both must be refused.
    EXPECT_THROW(Load(B({0xFF, 0xFF, 0xFF, 0xFF}), [&](CArchive& ar) { loaded.Serialize(ar); }),
                 CArchiveException);
    EXPECT_THROW(Load(B({0x00, 0x00, 0x00, 0x70}), [&](CArchive& ar) { loaded.Serialize(ar); }),
                 CArchiveException);
}

class Item : public CObject {
    DECLARE_SERIAL(Item)

public:
    Item& operator=(const Item& other) = default;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << value;
        } else {
            ar >> value;
        }
    }
    LONG value = 0;
};
IMPLEMENT_SERIAL(Item, CObject, 0)

TEST(TVXObArray, CopiesDeeplyAndKeepsItselfOnSelfAssignment) {
    TVXObArray<Item> array;
    array.Add(new Item);
    array[0]->value = 5;
    TVXObArray<Item> copy(array);
    ASSERT_EQ(copy.GetSize(), 1u);
    EXPECT_NE(copy[0], array[0]);
    EXPECT_EQ(copy[0]->value, 5);
    // Source and target are now the same array; an assignment that freed its elements before
    // copying would read freed memory.
    auto& same = array;
    array = same;
    ASSERT_EQ(array.GetSize(), 1u);
    EXPECT_EQ(array[0]->value, 5);
}

TEST(TVXObArray, LoadingRefusesNullRepeatedAndForeignObjects) {
    // The tag of a class seen for the first time: 0xFFFF, schema 0, name length 4 and the name.
    // The object's own bytes follow, here the value 7. An array puts its two-byte count in front.
    const Bytes itemTag = B({0xFF, 0xFF, 0, 0, 4, 0}) + Ascii("Item") + B({7, 0, 0, 0});
    TVXObArray<Item> array;
    Load(B({1, 0}) + itemTag, [&](CArchive& ar) { array.Serialize(ar); });
    ASSERT_EQ(array.GetSize(), 1u);
    EXPECT_EQ(array[0]->value, 7);

    const Bytes cases[] = {
        B({1, 0, 0, 0}),                                       // a null object
        B({2, 0}) + itemTag + B({2, 0}),                       // the same object again
        B({1, 0, 0xFF, 0xFF, 0, 0, 8, 0}) + Ascii("CObArray"), // another class
    };
    for (const Bytes& bytes : cases) {
        EXPECT_THROW(Load(bytes, [&](CArchive& ar) { array.Serialize(ar); }), CArchiveException);
        // A failed load leaves the array empty. It drops the item held before the first case, and
        // also the good first element of the second case.
        EXPECT_EQ(array.GetSize(), 0u);
    }
}

class OtherItem : public CObject {
    DECLARE_SERIAL(OtherItem)
};
IMPLEMENT_SERIAL(OtherItem, CObject, 0)

// One archive: an array of items, then an array that names the first array's item again. Whatever
// its class, the second refuses it and leaves it to its owner (deleting it would leave the first
// array a freed element).
TEST(TVXObArray, AnObjectAnotherArrayOwnsIsRefusedAndLeftToIt) {
    const Bytes itemTag = B({0xFF, 0xFF, 0, 0, 4, 0}) + Ascii("Item") + B({7, 0, 0, 0});
    // The item is entry 2 of the archive (its class is entry 1).
    const Bytes bytes = B({1, 0}) + itemTag + B({1, 0, 2, 0});
    TVXObArray<Item> items;
    TVXObArray<OtherItem> others;
    EXPECT_THROW(Load(bytes,
                      [&](CArchive& ar) {
                          items.Serialize(ar);
                          others.Serialize(ar);
                      }),
                 CArchiveException);
    TVXObArray<Item> moreItems;
    // Here the class does match, so a check of the class alone would let the shared item through.
    EXPECT_THROW(Load(bytes,
                      [&](CArchive& ar) {
                          items.Serialize(ar);
                          moreItems.Serialize(ar);
                      }),
                 CArchiveException);
    ASSERT_EQ(items.GetSize(), 1u);
    // Reading the value shows that neither refusal deleted the item. The second load has replaced
    // the first one's content, so there is still one element.
    EXPECT_EQ(items[0]->value, 7);
    EXPECT_EQ(others.GetSize(), 0u);
    EXPECT_EQ(moreItems.GetSize(), 0u);
}

} // namespace

namespace {

TEST(Records, NamedVectorsAndOptimizationParameters) {
    VectorNamedArray named;
    named.Add("P", Vector(0, 0, 2));
    // A four-byte count, then the name as a marked UTF-16 string of length 1, then x and y as 16
    // zero bytes and z = 2.0.
    const Bytes namedBytes =
        B({1, 0, 0, 0, 0xFF, 0xFE, 0xFF, 1}) + Utf16le(u"P") + Bytes(16) + B({0, 0, 0, 0, 0, 0, 0, 0x40});
    EXPECT_EQ(Store([&](CArchive& ar) { named.Serialize(ar); }), namedBytes);
    VectorNamedArray loaded;
    Load(namedBytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetSize(), 1u);
    EXPECT_EQ(loaded.GetAt(0).name, "P");

    OptimizationParameters parameters;
    parameters.Scale(25.4);
    // Scaling multiplies the length step, 0.001 · 25.4 = 0.0254, and leaves the angular step as it
    // was.
    EXPECT_DOUBLE_EQ(parameters.lengthStep, 0.0254);
    EXPECT_EQ(parameters.angularStep, 0.001);
    const Bytes record = Store([&](CArchive& ar) { parameters.Serialize(ar); });
    ASSERT_EQ(record.size(), 62u);
    EXPECT_EQ(record[0], std::byte{0});
    EXPECT_EQ(Bytes(record.begin() + 49, record.begin() + 54), B({0, 100, 0, 0, 0})); // weighting, iterations
    OptimizationParameters read;
    // Zeroed first, so that the 100 checked below can only have come from the record.
    read.maxIterations = 0;
    Load(record, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.maxIterations, 100);
    EXPECT_DOUBLE_EQ(read.lengthStep, 0.0254);
}

} // namespace
