/*
 * Checks the two file formats of an object: INI sections (format 0) and a numbered target list
 * (format 1). Each is saved from a small object and compared byte for byte, loaded back, then fed
 * with odd or damaged text. Loading adds to the targets an object already has, so the tables use a
 * new object for each row. A result of FALSE doesn't mean that nothing happened: a partly failed
 * save or load can leave what did succeed.
 */
#include "projector/calibration/tests/CalibrationTestSupport.h"
#include "testing/TempFolder.h"

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace Quorix::Device::Projector::Calibration {
namespace {

using tvx::test::TempFolder;

// The object of the file examples: P1 (1, 2, 3) and Q (-4.5, 1000, 0.25), default plane.
Owned<CObject3D> TwoTargets() {
    auto object = NewObject();
    // EXPECT rather than ASSERT, because a failed ASSERT returns without a value and so can't be
    // used in a function that returns one.
    EXPECT_TRUE(object->AddTarget(u"P1", 1, 2, 3));
    EXPECT_TRUE(object->AddTarget(u"Q", -4.5, 1000, 0.25));
    return object;
}

TEST(ObjectFile, SavesTargetsAndPlaneAsIni) {
    TempFolder folder;
    const std::string path = folder.path("object.ini");
    ASSERT_TRUE(TwoTargets()->Save(Wide(path).c_str(), 0));
    // Coordinates have two decimals and the plane's origin, size and angle have one. Each target
    // section ends with a blank line, the plane's does not.
    const std::string expected = "[P1]\r\nX=1.00\r\nY=2.00\r\nZ=3.00\r\n\r\n"
                                 "[Q]\r\nX=-4.50\r\nY=1000.00\r\nZ=0.25\r\n\r\n"
                                 "[ReferencePlane]\r\nOriginX=-500.0\r\nOriginY=-500.0\r\nOriginZ=0.0\r\n"
                                 "NormalX=0\r\nNormalY=0\r\nNormalZ=1\r\nWidth=1000.0\r\nLength=1000.0\r\n"
                                 "RotationAngle=0.0\r\n";
    EXPECT_EQ(expected.size(), 211u);
    EXPECT_EQ(ReadBytes(path), expected);

    auto loaded = NewObject();
    ASSERT_TRUE(loaded->Load(Wide(path).c_str(), 0));
    // The plane's section is not taken for a target, as it has no X, Y and Z.
    ASSERT_EQ(loaded->GetTargetCount(), 2u);
    EXPECT_EQ(std::u16string(loaded->GetTargetName(1)), u"Q");
    EXPECT_EQ(*Own(loaded->GetTargetPosition(1)), Geometry::CVector3D(-4.5, 1000, 0.25));
}

// Vector 1 is the normal and vector 2 holds width, length and rotation angle. Angles lose full
// turns with their sign kept (370 gives 10, -370 gives -10), a negative width becomes 0, and (3,
// 0, 4) is divided by its length 5. A normal of length 0 or with a value that isn't finite becomes
// (0, 0, 1). Here a number ends at the comma, so 1,5 reads as 1, unlike in the target list.
TEST(ObjectFile, ReadsThePlaneWithItsRules) {
    const struct {
        const char* keys;
        Geometry::CVector3D normal;
        Geometry::CVector3D size;
    } cases[] = {
        {"RotationAngle=370\r\nWidth=-5\r\nLength=7\r\n", {0, 0, 1}, {0, 7, 10}},
        {"RotationAngle=-370\r\nNormalX=3\r\nNormalZ=4\r\n", {0.6, 0, 0.8}, {0, 0, -10}},
        {"NormalZ=0\r\nWidth=1,5\r\n", {0, 0, 1}, {1, 0, 0}},
        {"NormalZ=nan\r\nWidth=inf\r\nLength=1e999\r\n", {0, 0, 1}, {0, 0, 0}},
    };
    TempFolder folder;
    const std::string path = folder.path("plane.ini");
    for (const auto& c : cases) {
        WriteBytes(path, std::string("[ReferencePlane]\r\n") + c.keys);
        auto object = NewObject();
        ASSERT_TRUE(object->Load(Wide(path).c_str(), 0)) << c.keys;
        EXPECT_EQ(*Own(object->GetPlaneVector(1)), c.normal) << c.keys;
        EXPECT_EQ(*Own(object->GetPlaneVector(2)), c.size) << c.keys;
        EXPECT_EQ(object->GetTargetCount(), 0u);
    }
}

TEST(ObjectFile, LoadAddsOnlyWholeFiniteTargets) {
    TempFolder folder;
    const std::string path = folder.path("object.ini");
    WriteBytes(path, "[A]\r\nX=1\r\nY=2\r\nZ=3\r\n[NoZ]\r\nX=1\r\nY=2\r\n[Bad]\r\nX=nan\r\nY=2\r\nZ=3\r\n"
                     "[Text]\r\nX=a\r\nY=2\r\nZ=3\r\n");
    auto object = NewObject();
    // Present before the load and still at index 0 after it, so the loaded targets start at 1.
    ASSERT_TRUE(object->AddTarget(u"Kept", 9, 9, 9));
    ASSERT_TRUE(object->Load(Wide(path).c_str(), 0));
    // Kept, A and Text: a section without all three coordinates, or with one that isn't finite, is
    // passed over without failing the load.
    ASSERT_EQ(object->GetTargetCount(), 3u);
    EXPECT_EQ(std::u16string(object->GetTargetName(1)), u"A");
    EXPECT_EQ(std::u16string(object->GetTargetName(2)), u"Text"); // no digits read as 0
    EXPECT_EQ(Own(object->GetTargetPosition(2))->x, 0.0);
    EXPECT_FALSE(object->Load(Wide(folder.path("missing.ini")).c_str(), 0));
    // Formats other than 0 and 1 are refused, even for a readable file.
    EXPECT_FALSE(object->Load(Wide(path).c_str(), 2));
    EXPECT_FALSE(object->Load(nullptr, 0));
}

TEST(ObjectFile, ReadsTheWholeSectionListAndCutsLongNames) {
    // 52 names of 1004 characters: a list longer than the platform's first buffer of 51200.
    TempFolder folder;
    const std::string path = folder.path("long.ini");
    std::string text;
    for (int i = 0; i < 52; ++i) {
        // The number leads, so the names still differ once cut to 255 characters. With a
        // terminator each, the list takes 52 * 1005 = 52260 characters, more than 51200.
        text += "[" + std::to_string(1000 + i) + std::string(1000, 'a') +
                "]\r\nX=1\r\nY=2\r\nZ=" + std::to_string(i) + "\r\n";
    }
    WriteBytes(path, text);
    auto object = NewObject();
    ASSERT_TRUE(object->Load(Wide(path).c_str(), 0));
    ASSERT_EQ(object->GetTargetCount(), 52u);
    EXPECT_EQ(std::u16string(object->GetTargetName(51)), u"1051" + std::u16string(251, u'a'));
    // The name is cut only for storing. The section has to be read under its full name, or this Z
    // would not be found.
    EXPECT_EQ(Own(object->GetTargetPosition(51))->z, 51.0);
}

TEST(ObjectFile, IniSaveSkipsNamesWithLineBreaksAndRefusesLongValues) {
    TempFolder folder;
    const std::string path = folder.path("object.ini");
    auto object = NewObject();
    ASSERT_TRUE(object->AddTarget(u"A\r\nB", 1, 2, 3));
    ASSERT_TRUE(object->AddTarget(u"C", 1, 2, 3));
    // Reports the skipped name, yet C and the plane are in the file.
    EXPECT_FALSE(object->Save(Wide(path).c_str(), 0));
    const std::string saved = ReadBytes(path);
    EXPECT_EQ(saved.find("[A"), std::string::npos);
    EXPECT_NE(saved.find("[C]\r\nX=1.00"), std::string::npos);
    EXPECT_NE(saved.find("[ReferencePlane]"), std::string::npos);

    auto huge = NewObject();
    // Written with two decimals this takes 44 characters, which the INI save refuses.
    ASSERT_TRUE(huge->AddTarget(u"H", 1e40, 0, 0));
    EXPECT_FALSE(huge->Save(Wide(folder.path("huge.ini")).c_str(), 0));
    EXPECT_FALSE(TwoTargets()->Save(Wide(folder.path("no/such/folder.ini")).c_str(), 0));
}

TEST(TargetList, SavesNumberedLines) {
    TempFolder folder;
    const std::string path = folder.path("targets.txt");
    ASSERT_TRUE(TwoTargets()->Save(Wide(path).c_str(), 1));
    // The list starts with the number of targets and separates fields by tabs, with three
    // decimals. Names are replaced by T and a number from 1, so P1 and Q don't survive a round
    // trip in this format.
    EXPECT_EQ(ReadBytes(path), "2\r\nT 1\t1.000\t2.000\t3.000\r\nT 2\t-4.500\t1000.000\t0.250\r\n");
    auto loaded = NewObject();
    ASSERT_TRUE(loaded->Load(Wide(path).c_str(), 1));
    ASSERT_EQ(loaded->GetTargetCount(), 2u);
    EXPECT_EQ(std::u16string(loaded->GetTargetName(0)), u"T 1");
    EXPECT_EQ(std::u16string(loaded->GetTargetName(1)), u"T 2");
    EXPECT_EQ(*Own(loaded->GetTargetPosition(1)), Geometry::CVector3D(-4.5, 1000, 0.25));
}

TEST(TargetList, SaveFailures) {
    TempFolder folder;
    const std::string empty = folder.path("empty.txt");
    // An object without targets can't be saved as a list.
    EXPECT_FALSE(NewObject()->Save(Wide(empty).c_str(), 1));
    EXPECT_FALSE(std::ifstream(empty).good()); // no file made
    EXPECT_FALSE(TwoTargets()->Save(Wide(folder.path("no/such/list.txt")).c_str(), 1));
    const std::string readOnly = folder.path("read-only.txt");
    WriteBytes(readOnly, "x");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    if (access(readOnly.c_str(), W_OK) != 0) { // the superuser writes anyway
        EXPECT_FALSE(TwoTargets()->Save(Wide(readOnly).c_str(), 1));
        EXPECT_FALSE(TwoTargets()->Save(Wide(readOnly).c_str(), 0));
    }
    auto huge = NewObject();
    // A 1 with 300 zeros and three decimals is 305 characters for X alone.
    ASSERT_TRUE(huge->AddTarget(u"H", 1e300, 0, 0)); // its line would not fit 256 bytes
    EXPECT_FALSE(huge->Save(Wide(folder.path("huge.txt")).c_str(), 1));
}

// The first line says how many lines to read, and a bad line uses up one of them: with a count of
// 2 the comment line is the second, so T 2 is not reached. The line with inf is dropped the same
// way, but there T 2 is still within the count. Too few lines are accepted, a count without digits
// reads as 0, and only the empty file fails. A decimal comma is understood, and names keep the
// numbers given in the file.
TEST(TargetList, LoadTable) {
    const struct {
        const char* text;
        BOOL result;
        std::vector<Geometry::CVector3D> positions;
        std::vector<std::u16string> names;
    } cases[] = {
        {"1\nT 3\t1,5\t2\t3\n", TRUE, {{1.5, 2, 3}}, {u"T 3"}},
        {"2\r\nT 1 1 2 3\r\n# no\r\nT 2 4 5 6\r\n", TRUE, {{1, 2, 3}}, {u"T 1"}}, // the bad line is counted
        {"2\r\nT 1 inf 2 3\r\nT 2 4 5 6\r\n", TRUE, {{4, 5, 6}}, {u"T 2"}},
        {"5\r\nT 7 1 2 3", TRUE, {{1, 2, 3}}, {u"T 7"}},
        {"x\r\nT 1 1 2 3\r\n", TRUE, {}, {}},
        {"2\r\n", TRUE, {}, {}},
        {"", FALSE, {}, {}},
    };
    TempFolder folder;
    const std::string path = folder.path("list.txt");
    for (const auto& c : cases) {
        WriteBytes(path, c.text);
        auto object = NewObject();
        EXPECT_EQ(object->Load(Wide(path).c_str(), 1), c.result) << c.text;
        // Must stop the test on a mismatch, as the loop below indexes the object by the expected
        // count.
        ASSERT_EQ(object->GetTargetCount(), c.positions.size()) << c.text;
        for (unsigned i = 0; i < c.positions.size(); ++i) {
            EXPECT_EQ(*Own(object->GetTargetPosition(i)), c.positions[i]) << c.text;
            EXPECT_EQ(std::u16string(object->GetTargetName(i)), c.names[i]) << c.text;
        }
    }
}

TEST(TargetList, LoadRefusesFilesOver16MiB) {
    TempFolder folder;
    const std::string path = folder.path("big.txt");
    WriteBytes(path, "1\r\nT 1 1 2 3\r\n");
    // Growing the file fills it with zero bytes, so its one target line stays intact and only the
    // size differs: 16777217 bytes are refused, 16777216 are read.
    std::filesystem::resize_file(path, (16u << 20) + 1);
    auto object = NewObject();
    EXPECT_FALSE(object->Load(Wide(path).c_str(), 1));
    std::filesystem::resize_file(path, 16u << 20);
    EXPECT_TRUE(object->Load(Wide(path).c_str(), 1));
    // One target, not two: the refused load added nothing.
    EXPECT_EQ(object->GetTargetCount(), 1u);
}

TEST(TargetList, LoadReportsAFullObject) {
    TempFolder folder;
    const std::string path = folder.path("list.txt");
    // One more than the 200 targets an object holds.
    std::string text = "201\r\n";
    for (int i = 1; i <= 201; ++i) {
        text += "T " + std::to_string(i) + " 1 2 3\r\n";
    }
    WriteBytes(path, text);
    auto object = NewObject();
    EXPECT_FALSE(object->Load(Wide(path).c_str(), 1));
    // The load fails at the last target but keeps the 200 before it, so a caller can't take FALSE
    // to mean an unchanged object.
    EXPECT_EQ(object->GetTargetCount(), 200u);
}

} // namespace
} // namespace Quorix::Device::Projector::Calibration
