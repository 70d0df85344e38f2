/*
 * Pins the byte layout of saved robot models and what loading makes of older, damaged or missing
 * files. Small builders put an archive together: joint, dhVector and dhFlags feed dhSegment, model
 * puts the header in front, and read parses the bytes without touching the disk. The levels carry
 * version bytes of their own, so a case can age one level and leave the rest current. The other
 * tests go through SaveManipulator and LoadManipulator with paths in the temporary folder and
 * remove what they created there.
 */
#include "platform/rudave/TVXSerialize.h"
#include "robotics/Manipulator.h"
#include "robotics/SegmentKinds.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace tvx::test;

// Zero bytes read as 0.0, so 24 of them stand for three doubles.
Bytes zeroValues(std::size_t n) {
    return Bytes(n);
}

// A theta joint at encoder 5, offset 1, in the version's layout.
Bytes joint(int version) {
    Bytes out = B({version}) + I32(10) + F64(5) + F64(1) + I32(0) + I32(0) + I32(0) + I32(0);
    // Each version appends to the one before, hence >= in every test. Without the version 2 limits
    // of -90 and 90, a loaded joint has its default lower limit of -180.
    if (version >= 1) {
        out = out + I32(1);
    }
    if (version >= 2) {
        out = out + F64(-90) + F64(90);
    }
    if (version >= 3) {
        out = out + F64(0);
    }
    return out;
}

Bytes dhVector(int version, double a) {
    Bytes out = B({version}) + F64(0) + F64(a) + F64(0) + F64(0);
    // Version 1 holds a single flexibility, which loads as the z part; version 2 holds all three.
    // The two layouts exclude each other, so this is an else-if chain and not a series of
    // additions.
    if (version == 1) {
        out = out + F64(3.5);
    } else if (version >= 2) {
        out = out + F64(0) + F64(0) + F64(3.5);
    }
    return out;
}

Bytes dhFlags(int version) {
    // Four, five or seven flags, all set, so a flag that loads as false was not in the file. The
    // one added by version 1 loads as fz; fx needs version 2.
    return B({version}) + Bytes(version == 0 ? 4 : version == 1 ? 5 : 7, std::byte{1});
}

struct SegmentLayout {
    // The defaults are the current versions. The case table fills this struct by position:
    // segment, joint, vector, flags.
    int segment = 2, joint = 3, vector = 2, flags = 2;
};

// A SegmentDH's fields (without its tag) named "L", a = 100.
Bytes dhSegment(const SegmentLayout& v) {
    Bytes out = B({v.segment}) + WideString("L");
    // The first of these doubles loads as originMass, which is why a version 1 segment ends with 0
    // there and not 1.
    if (v.segment >= 2) {
        out = out + F64(1) + F64(2) + zeroValues(24);
    }
    // Only the first vector carries a, so finding 100 in nominal shows that the two vectors were
    // not swapped.
    return out + joint(v.joint) + B({0}) + dhVector(v.vector, 100) + dhVector(v.vector, 0) +
           dhFlags(v.flags) + dhFlags(v.flags) + dhFlags(v.flags);
}

// A model of version `version` with the given segment array bytes (count included).
Bytes model(int version, const Bytes& array) {
    Bytes out = B({version});
    // Version 1 brought the tool load, here with mass 3, and version 2 the rail flag. Both come
    // before the segment array, so a wrong version would shift everything after them.
    if (version >= 1) {
        out = out + B({1}) + F64(3) + zeroValues(24);
    }
    if (version >= 2) {
        out = out + I32(1);
    }
    return out + array;
}

bool read(const Bytes& bytes, Manipulator& robot) {
    // Only a return of 1 counts as a successful read.
    return TVXSerialize::ReadFromBytes(bytes, robot) == 1;
}

std::string tempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("tvx-robotics-") + name)).string();
}

void writeFile(const std::string& path, const Bytes& bytes) {
    // The stream closes when the function returns, so the file is complete before the caller uses
    // it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ModelFile, DefaultRobotBytesAndRoundTrip) {
    Manipulator robot;
    robot.BuildDefault();
    robot.GetBase().nominal.translation = {1, 2, 3};
    const std::string path = tempPath("default.robot");
    ASSERT_TRUE(robot.SaveManipulator(path.c_str()));
    // A successful save names the robot after the file, without folder and extension.
    EXPECT_EQ(robot.name, "tvx-robotics-default");
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<std::byte>(c));
    }
    ASSERT_EQ(bytes.size(), 1619u);
    // After the versions come a zero load of four doubles, a rail flag of 0 and the 16-bit count
    // 6. The chain has eight segments, but the base and the tool are not written.
    const Bytes head = B({2, 1}) + zeroValues(32) + B({0, 0, 0, 0, 6, 0}) + NewClass("SegmentDH") + B({2}) +
                       WideString("Waist");
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    // The tag is 0x8001 with the low byte first: the high bit marks a reference to a known class.
    // The 2 after it is the segment's version byte.
    const Bytes laterTag = B({0x01, 0x80, 2}); // later links refer to the class by index 1
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), laterTag.begin(), laterTag.end()), bytes.end());

    Manipulator loaded;
    // A gravity other than the default shows that loading sets it back to 0, 0, -1.
    loaded.SetGravityVectorInPart({1, 0, 0});
    ASSERT_TRUE(loaded.LoadManipulator(path.c_str()));
    ASSERT_EQ(loaded.segments.GetSize(), 8u);
    EXPECT_EQ(loaded.name, "tvx-robotics-default");
    EXPECT_EQ(loaded.GetGravityVectorInPart(), Vector(0, 0, -1));
    // The base is rebuilt and not read, so the 1, 2, 3 given before saving is gone.
    EXPECT_TRUE(loaded.GetBase().nominal.translation.IsZero());
    EXPECT_EQ(loaded.GetBase().name, "[ Base ]");
    EXPECT_EQ(loaded.segments[7]->name, "[ Tool ]");
    for (std::size_t i = 1; i <= 6; ++i) {
        const auto& a = dynamic_cast<const SegmentDH&>(*robot.segments[i]);
        const auto& b = dynamic_cast<const SegmentDH&>(*loaded.segments[i]);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.nominal.a, b.nominal.a);
        EXPECT_EQ(a.nominal.theta, b.nominal.theta);
        EXPECT_EQ(a.joint.component, b.joint.component);
        EXPECT_EQ(b.GetIndex(), static_cast<int>(i));
    }
    std::filesystem::remove(path);
}

TEST(ModelFile, OldVersionsLoadWithDefaults) {
    struct Case {
        const char* what;
        int modelVersion;
        SegmentLayout layout;
        double mass;
        int rail;
        Vector flexibility;
        double lowerLimit, originMass;
        bool fz, fx;
    };
    const Case cases[] = {
        {"current", 2, {}, 3, 1, {0, 0, 3.5}, -90, 1, true, true},
        {"manipulator 1", 1, {}, 3, 0, {0, 0, 3.5}, -90, 1, true, true},
        {"manipulator 0", 0, {}, 0, 0, {0, 0, 3.5}, -90, 1, true, true},
        {"DH vector 1", 2, {2, 3, 1, 2}, 3, 1, {0, 0, 3.5}, -90, 1, true, true},
        {"DH vector 0", 2, {2, 3, 0, 2}, 3, 1, {0, 0, 0}, -90, 1, true, true},
        {"DH flags 1", 2, {2, 3, 2, 1}, 3, 1, {0, 0, 3.5}, -90, 1, true, false},
        {"DH flags 0", 2, {2, 3, 2, 0}, 3, 1, {0, 0, 3.5}, -90, 1, false, false},
        {"joint 0", 2, {2, 0, 2, 2}, 3, 1, {0, 0, 3.5}, -180, 1, true, true},
        {"segment 1", 2, {1, 3, 2, 2}, 3, 1, {0, 0, 3.5}, -90, 0, true, true},
    };
    for (const Case& c : cases) {
        Manipulator robot;
        // A marker: files before version 2 have no rail field and must leave the 5 alone, so the
        // rail column of those rows is not used.
        robot.hasRail = 5;
        ASSERT_TRUE(
            read(model(c.modelVersion, B({1, 0}) + NewClass("SegmentDH") + dhSegment(c.layout)), robot))
            << c.what;
        EXPECT_EQ(robot.toolLoad.mass, c.mass) << c.what;
        EXPECT_EQ(robot.hasRail, c.modelVersion >= 2 ? c.rail : 5) << c.what;
        // Reading the archive gives just its one segment, whereas LoadManipulator in the test
        // above ends with a base and a tool as well.
        ASSERT_EQ(robot.segments.GetSize(), 1u);
        const auto& segment = dynamic_cast<const SegmentDH&>(*robot.segments[0]);
        EXPECT_EQ(segment.nominal.flexibility, c.flexibility) << c.what;
        EXPECT_EQ(segment.nominal.a, 100) << c.what;
        EXPECT_EQ(segment.joint.lowerLimit, c.lowerLimit) << c.what;
        EXPECT_EQ(segment.joint.hasEncoder, 1) << c.what;
        EXPECT_EQ(segment.originMass, c.originMass) << c.what;
        EXPECT_EQ(segment.fullFlags.fz, c.fz) << c.what;
        EXPECT_EQ(segment.fullFlags.fx, c.fx) << c.what;
        EXPECT_EQ(segment.joint.GetParent(), robot.segments[0]) << c.what;
    }
}

TEST(ModelFile, MalformedArchivesGiveFalseAndAnEmptyChain) {
    const Bytes good = NewClass("SegmentDH") + dhSegment({});
    const Bytes whole = model(2, B({1, 0}) + good);
    Bytes schema1 = NewClass("SegmentDH");
    // The new-class tag takes two bytes and the schema number follows, low byte first, so index 2
    // turns schema 0 into 1.
    schema1[2] = std::byte{1};
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // In the back-reference row the class takes index 1 and the first segment index 2, so the tag
    // 2 names that same segment again; accepting it would put one object in the chain twice. The
    // last row announces 0x7FFF = 32767 segments and then ends.
    const Case cases[] = {
        {"cut short", Bytes(whole.begin(), whole.end() - 3)},
        {"unknown class", model(2, B({1, 0}) + NewClass("SegmentXY") + dhSegment({}))},
        {"wrong schema", model(2, B({1, 0}) + schema1 + dhSegment({}))},
        {"a non-segment class", model(2, B({1, 0}) + NewClass("JointVariable") + joint(3))},
        {"a back-reference", model(2, B({2, 0}) + good + B({2, 0}))},
        {"a null segment", model(2, B({1, 0, 0, 0}))},
        {"a count without segments", model(2, B({0xFF, 0x7F}))},
    };
    for (const Case& c : cases) {
        Manipulator robot;
        EXPECT_FALSE(read(c.bytes, robot)) << c.what;
        // The chain must be empty even where a first segment was read successfully before the
        // error.
        EXPECT_EQ(robot.segments.GetSize(), 0u) << c.what;
    }
}

// A missing file, and a folder where the file should be (whose read fails, not throws).
TEST(ModelFile, MissingFileFolderAndFailedSave) {
    const std::string folder = tempPath("folder.robot");
    std::filesystem::create_directories(folder);
    // The first path lies in a folder that does not exist, so neither loading nor saving can open
    // a file there.
    for (const std::string& path : {tempPath("missing/none.robot"), folder}) {
        SCOPED_TRACE(path);
        Manipulator robot;
        robot.BuildDefault();
        EXPECT_FALSE(robot.LoadManipulator(path.c_str()));
        EXPECT_EQ(robot.segments.GetSize(), 0u);
        // The failed load emptied the chain, so the robot is built again to give the save
        // something to write.
        robot.BuildDefault();
        robot.name = "kept";
        EXPECT_FALSE(robot.SaveManipulator(path.c_str()));
        // The name changes only when the save succeeds.
        EXPECT_EQ(robot.name, "kept");
    }
    std::filesystem::remove_all(folder);
}

TEST(ModelFile, FailedSaveKeepsTheOldFile) {
    const std::string path = tempPath("kept.robot");
    writeFile(path, B({1, 2, 3}));
    std::filesystem::create_directory(path + ".tmp"); // the file written beside cannot be created
    Manipulator robot;
    robot.BuildDefault();
    EXPECT_FALSE(robot.SaveManipulator(path.c_str()));
    // Still the three bytes written above: the old file is not opened for writing before the new
    // one is complete.
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
    std::filesystem::remove(path + ".tmp");
    std::filesystem::remove(path);
}

TEST(ModelFile, BadFileOnDiskLeavesAnEmptyModel) {
    const std::string path = tempPath("bad.robot");
    // A version 2 header that ends after the load's version byte, before its mass.
    writeFile(path, B({2, 1}));
    Manipulator robot;
    robot.BuildDefault();
    EXPECT_FALSE(robot.LoadManipulator(path.c_str()));
    // The default chain built before the call must not survive a failed load, or it could pass for
    // the file's content.
    EXPECT_EQ(robot.segments.GetSize(), 0u);
    std::filesystem::remove(path);
}

} // namespace
