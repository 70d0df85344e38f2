/*
 * Builds small E57 files in memory, opens them again and checks the node tree that comes out:
 * values and defaults, path lookup, the separate tree of a prototype, downcasts and lookup by name
 * in a wide structure. Most tests share one metadata file, so its XML fragment and the numbers
 * expected further down have to change together. Failures are checked by running a call through
 * errorOf and comparing the error code, with E57_SUCCESS standing for a call that did not throw.
 */
#include "platform/e57/tests/E57TestSupport.h"

#include <gtest/gtest.h>

namespace e57::test {
namespace {

// A file whose metadata exercises every node type, extension names and the value defaults.
ImageFile metadataFile() {
    ScanSpec scan;
    scan.sensorVendor = "Größe GmbH";
    // Holds the character sequence that ends a CDATA section, so the string survives the round
    // trip only if writing and parsing both treat it as plain text.
    scan.sensorModel = "a]]>b";
    scan.pose = testing::Pose{testing::Quaternion{0.5, 0.5, 0.5, 0.5}, testing::Translation{1, 2, 3}};
    // The adjacent literals join into one fragment whose elements become children of the scan,
    // which is why the tests look them up directly below /data3D/0.
    scan.extraXml =
        R"(<count type="Integer" minimum="-5" maximum="5">-3</count>)"
        R"(<empty type="Integer"/>)"
        R"(<msvc type="Float">9.8736541709700918e+008</msvc>)"
        R"(<single type="Float" precision="single">0.5</single>)"
        R"(<scaled type="ScaledInteger" minimum="0" maximum="1000" scale="0.01" offset="2">150</scaled>)"
        R"(<text type="String">  plain &amp; text  </text>)"
        R"(<list type="Vector" allowHeterogeneousChildren="0">)"
        R"(<vectorChild type="Integer">10</vectorChild><vectorChild type="Integer">11</vectorChild>)"
        R"(</list>)"
        R"(<ext:normal xmlns:ext="http://example.org/ext" type="Float">2</ext:normal>)";
    // One record and two fields: the prototype test relies on both counts.
    scan.fields = {Field::real("cartesianX", {1}), Field::integer("colorRed", 0, 255, {7})};
    FileSpec spec;
    spec.scans = {scan};
    return openBytes(testing::writeE57(spec).bytes);
}

TEST(Node, ValuesAndDefaults) {
    ImageFile f = metadataFile();
    const StructureNode scan(f.root().get("/data3D/0"));
    EXPECT_EQ(StringNode(scan.get("sensorVendor")).value(), "Größe GmbH");
    EXPECT_EQ(StringNode(scan.get("sensorModel")).value(), "a]]>b");
    // The surrounding spaces belong to the value and must not be trimmed, while the entity is
    // decoded to a single ampersand.
    EXPECT_EQ(StringNode(scan.get("text")).value(), "  plain & text  ");
    const IntegerNode count(scan.get("count"));
    EXPECT_EQ(count.value(), -3);
    EXPECT_EQ(count.minimum(), -5);
    EXPECT_EQ(count.maximum(), 5);
    const IntegerNode empty(scan.get("empty"));
    // An element without text is zero, and bounds that are not given fall back to the whole int64
    // range.
    EXPECT_EQ(empty.value(), 0);
    EXPECT_EQ(empty.minimum(), INT64_MIN);
    EXPECT_EQ(empty.maximum(), INT64_MAX);
    // The three-digit exponent e+008 must parse like e8: 9.8736541709700918 times 10^8 is
    // 987365417.09700918.
    EXPECT_DOUBLE_EQ(FloatNode(scan.get("msvc")).value(), 987365417.09700918);
    EXPECT_EQ(FloatNode(scan.get("msvc")).precision(), E57_DOUBLE);
    EXPECT_EQ(FloatNode(scan.get("single")).precision(), E57_SINGLE);
    // With no maximum in the XML, single precision gives the largest finite float as the default
    // bound, not the largest double.
    EXPECT_FLOAT_EQ(static_cast<float>(FloatNode(scan.get("single")).maximum()), 3.40282347e38f);
    const ScaledIntegerNode scaled(scan.get("scaled"));
    EXPECT_EQ(scaled.rawValue(), 150);
    // Raw 150 times scale 0.01 plus offset 2 gives 3.5. The maximum is scaled the same way: 1000 *
    // 0.01 + 2 = 12.
    EXPECT_DOUBLE_EQ(scaled.scaledValue(), 3.5);
    EXPECT_DOUBLE_EQ(scaled.scale(), 0.01);
    EXPECT_DOUBLE_EQ(scaled.offset(), 2);
    EXPECT_DOUBLE_EQ(scaled.scaledMaximum(), 12);
    EXPECT_DOUBLE_EQ(FloatNode(scan.get("ext:normal")).value(), 2);
    EXPECT_DOUBLE_EQ(FloatNode(scan.get("pose/rotation/w")).value(), 0.5);
    EXPECT_DOUBLE_EQ(FloatNode(scan.get("pose/translation/z")).value(), 3);
}

TEST(Node, PathsRelativeAbsoluteAndThroughVectors) {
    ImageFile f = metadataFile();
    const StructureNode root = f.root();
    const StructureNode scan(root.get("data3D/0"));
    EXPECT_TRUE(root.isDefined("/data3D"));
    EXPECT_TRUE(root.isDefined("data3D/0/pose/rotation/x"));
    EXPECT_TRUE(scan.isDefined("pose/translation"));
    EXPECT_TRUE(scan.isDefined("/formatName")); // absolute paths start at the root
    EXPECT_TRUE(scan.isDefined("list/1"));
    // The list has two children, so 1 is the last index that resolves.
    EXPECT_FALSE(scan.isDefined("list/2"));
    EXPECT_FALSE(scan.isDefined("sensorSerialNumber"));
    EXPECT_FALSE(scan.isDefined("pose/scale"));
    EXPECT_FALSE(scan.isDefined("count/x"));          // below a value
    EXPECT_FALSE(scan.isDefined("points/prototype")); // a compressed vector is not a container
    EXPECT_EQ(IntegerNode(scan.get("list/1")).value(), 11);
    EXPECT_EQ(scan.get("/").pathName(), "/");
    EXPECT_EQ(scan.get("pose/rotation").pathName(), "/data3D/0/pose/rotation");
    EXPECT_EQ(scan.get("pose/rotation").elementName(), "rotation");
    EXPECT_EQ(scan.elementName(), "0");
    // Both sides come from separate lookups, so equality has to mean the same element in the file
    // rather than the same handle object.
    EXPECT_EQ(scan.get("pose").parent(), Node(scan));
    EXPECT_TRUE(root.isRoot());
    EXPECT_FALSE(scan.isRoot());
    // The root is its own parent, so a loop climbing through parent() must stop on isRoot() and
    // not wait for an empty node.
    EXPECT_EQ(root.parent(), Node(root));
    EXPECT_EQ(scan.destImageFile(), f);

    const VectorNode list(scan.get("list"));
    EXPECT_FALSE(list.allowHeterogeneousChildren());
    EXPECT_EQ(list.childCount(), 2);
    EXPECT_EQ(IntegerNode(list.get(0)).value(), 10);
    EXPECT_EQ(IntegerNode(list.get("1")).value(), 11);

    // Covers empty paths, empty components, a trailing slash, a name starting with a digit, a
    // space, an empty prefix and a second colon. A lone slash is valid and names the root, but a
    // slash after a component is not.
    for (const char* bad : {"", "a//b", "a/", "//", "1a", "a b", "a/:b", "a:b:c", "/pose/"}) {
        SCOPED_TRACE(bad);
        // isDefined answers false only for a well-formed path that leads nowhere; a malformed one
        // throws, just as get does.
        EXPECT_EQ(errorOf([&] { (void)scan.isDefined(bad); }), E57_ERROR_BAD_PATH_NAME);
        EXPECT_EQ(errorOf([&] { (void)scan.get(bad); }), E57_ERROR_BAD_PATH_NAME);
    }
    EXPECT_EQ(errorOf([&] { (void)scan.get("cartesianBounds/zMaximum"); }), E57_ERROR_PATH_UNDEFINED);
    EXPECT_EQ(errorOf([&] { (void)scan.get(int64_t{-1}); }), E57_ERROR_CHILD_INDEX_OUT_OF_BOUNDS);
    // childCount() is the first index past the end, so together with -1 this checks both edges of
    // the range.
    EXPECT_EQ(errorOf([&] { (void)scan.get(scan.childCount()); }), E57_ERROR_CHILD_INDEX_OUT_OF_BOUNDS);
    EXPECT_EQ(errorOf([&] { (void)list.get(int64_t{2}); }), E57_ERROR_CHILD_INDEX_OUT_OF_BOUNDS);
    // The same kind of miss reports a different code by route: a numeric index is out of bounds,
    // while an index written as a path is undefined.
    EXPECT_EQ(errorOf([&] { (void)list.get("5"); }), E57_ERROR_PATH_UNDEFINED);
    EXPECT_EQ(scan.get(int64_t{0}).elementName(), "guid");
}

// Absolute paths taken from a prototype node start at the prototype and not at the file's root, so
// colorRed is /colorRed with no trace of /data3D/0/points.
TEST(Node, PrototypeIsARootOfItsOwn) {
    ImageFile f = metadataFile();
    const CompressedVectorNode points = pointsOf(f, 0);
    // childCount() of a compressed vector is its number of records, here 1, whereas the
    // prototype's childCount() is its number of fields, here 2.
    EXPECT_EQ(points.childCount(), 1);
    const StructureNode prototype(points.prototype());
    EXPECT_TRUE(prototype.isRoot());
    EXPECT_EQ(prototype.childCount(), 2);
    EXPECT_TRUE(prototype.isDefined("cartesianX"));
    EXPECT_TRUE(prototype.isDefined("/colorRed"));
    EXPECT_FALSE(prototype.isDefined("intensity"));
    EXPECT_EQ(prototype.get("colorRed").pathName(), "/colorRed");
    EXPECT_EQ(IntegerNode(prototype.get("colorRed")).maximum(), 255);
    EXPECT_EQ(VectorNode(points.codecs()).childCount(), 0);
}

// Tries every listed node type against every listed cast, 49 pairs in all, and expects success
// only where the two match.
TEST(Node, DowncastsToAnotherTypeFail) {
    ImageFile f = metadataFile();
    const StructureNode scan(f.root().get("/data3D/0"));
    const Node structure = scan.get("pose");
    const Node vector = scan.get("list");
    const Node points = scan.get("points");
    const Node integer = scan.get("count");
    const Node scaled = scan.get("scaled");
    const Node real = scan.get("msvc");
    const Node text = scan.get("text");
    // The nodes, the types and the casts below are matched by position, so a new type must be
    // added at the same index in all three arrays.
    const Node all[] = {structure, vector, points, integer, scaled, real, text};
    const NodeType types[] = {E57_STRUCTURE, E57_VECTOR,         E57_COMPRESSED_VECTOR,
                              E57_INTEGER,   E57_SCALED_INTEGER, E57_FLOAT,
                              E57_STRING};
    const std::function<void(const Node&)> casts[] = {
        [](const Node& n) { StructureNode x(n); },        [](const Node& n) { VectorNode x(n); },
        [](const Node& n) { CompressedVectorNode x(n); }, [](const Node& n) { IntegerNode x(n); },
        [](const Node& n) { ScaledIntegerNode x(n); },    [](const Node& n) { FloatNode x(n); },
        [](const Node& n) { StringNode x(n); },
    };
    for (size_t node = 0; node < std::size(all); ++node) {
        EXPECT_EQ(all[node].type(), types[node]);
        for (size_t cast = 0; cast < std::size(casts); ++cast) {
            SCOPED_TRACE("node " + std::to_string(node) + " cast " + std::to_string(cast));
            EXPECT_EQ(errorOf([&] { casts[cast](all[node]); }),
                      node == cast ? E57_SUCCESS : E57_ERROR_BAD_NODE_DOWNCAST);
        }
    }
}

// Names such as field1, field10 and field100 share a prefix, so a lookup has to compare the whole
// name. Each value equals its index, which exposes a hit on the wrong sibling.
TEST(Node, LargeStructuresAreFoundByName) {
    ScanSpec scan;
    for (int i = 0; i < 200; ++i) {
        scan.extraXml += "<field" + std::to_string(i) + " type=\"Integer\">" + std::to_string(i) + "</field" +
                         std::to_string(i) + ">";
    }
    FileSpec spec;
    spec.scans = {scan};
    ImageFile f = openBytes(testing::writeE57(spec).bytes);
    const StructureNode s(f.root().get("/data3D/0"));
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(IntegerNode(s.get("field" + std::to_string(i))).value(), i);
    }
    EXPECT_FALSE(s.isDefined("field200"));
}

} // namespace
} // namespace e57::test
