/*
 * Checks how serializable objects are written to an archive as bytes, and how a load refuses bytes
 * that break the format. Records are put in a CObArray, whose Serialize writes a count and then
 * the elements; the bytes are compared with a hand-built sequence and loaded into a second array.
 * Classes and objects take their numbers from one running sequence that starts at 1, and the
 * reader has to count exactly as the writer did. The bad inputs are built from the same pieces and
 * matched with the cause they raise.
 */
#include "platform/mfc/CObArray.h"
#include "platform/mfc/testing/TestRecord.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace tvx::test {

// Stands outside the unnamed namespace because TestRecord belongs to tvx::test itself, and a
// class's members can be defined only in a namespace that encloses it.
IMPLEMENT_SERIAL(TestRecord, CObject, 0)

namespace {

// Adds no data of its own, so in the stream its class descriptor is followed at once by the next
// element.
class OtherRecord : public CObject {
    DECLARE_SERIAL(OtherRecord)
};
IMPLEMENT_SERIAL(OtherRecord, CObject, 0)

class MadeRecord : public CObject {
    DECLARE_DYNCREATE(MadeRecord)
};
IMPLEMENT_DYNCREATE(MadeRecord, CObject)

const Bytes kTestRecordClass = B({0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00}) + Ascii("TestRecord");
// The tag FFFF announces a new class; then come the schema and the name length as WORDs, here 0
// and 0x0B for eleven letters, and the name without a terminator.
const Bytes kOtherRecordClass = B({0xFF, 0xFF, 0x00, 0x00, 0x0B, 0x00}) + Ascii("OtherRecord");

// Owns what an array load produced.
struct LoadedArray {
    CObArray array;
    // Runs as well when a failed ASSERT leaves the test early, so the loaded objects are freed on
    // that path too.
    ~LoadedArray() { array.DeleteElements(); }
};

TEST(CArchiveObjects, ClassDescriptorFirstThenClassReferenceThenObjectIndex) {
    TestRecord first, second;
    first.value = 7;
    second.value = -1;
    CObArray array;
    array.Add(&first);
    array.Add(&second);
    array.Add(nullptr);
    array.Add(&first);
    // The count 4 is a WORD. The class takes number 1 and the first record 2; the second record
    // names its class as 0x8000 | 1, stored 01 80, and takes number 3. A null pointer is index 0,
    // and a repeated pointer is just its number, with no data after it.
    const Bytes expected = B({0x04, 0x00}) + kTestRecordClass + B({0x07, 0, 0, 0}) + // class 1, object 2
                           B({0x01, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}) +                 // object 3
                           B({0x00, 0x00}) +                                         // no object
                           B({0x02, 0x00});                                          // object 2 again
    EXPECT_EQ(Store([&](CArchive& ar) { array.Serialize(ar); }), expected);

    LoadedArray loaded;
    Load(expected, [&](CArchive& ar) { loaded.array.Serialize(ar); });
    ASSERT_EQ(loaded.array.GetSize(), 4u);
    auto* a = DYNAMIC_DOWNCAST(TestRecord, loaded.array[0]);
    auto* b = DYNAMIC_DOWNCAST(TestRecord, loaded.array[1]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(b->value, -1);
    EXPECT_EQ(loaded.array[2], nullptr);
    // Compares pointers, not values: the repeated element must come back as the same object, not
    // as an equal copy.
    EXPECT_EQ(loaded.array[3], a);
}

TEST(CArchiveObjects, IndicesFrom0x7FFFUseTheDwordEscape) {
    // Class TestRecord takes index 1, its objects 2 .. 0x7FFE; then OtherRecord takes 0x7FFF and
    // its first object 0x8000.
    std::vector<TestRecord> records(0x7FFD);
    // 0x7FFF as a WORD is the escape mark, so numbers from there on are written as that mark
    // followed by a DWORD, in which the class bit moves up to 0x80000000.
    OtherRecord other1, other2;
    CObArray array;
    for (auto& r : records) {
        array.Add(&r);
    }
    array.Add(&other1);
    array.Add(&other2);
    array.Add(&other1);
    const Bytes bytes = Store([&](CArchive& ar) { array.Serialize(ar); });
    // These are the last three elements: other1 with its new class, other2 as a class reference
    // without data (object 0x8001), and other1 again by its number.
    const Bytes tail = kOtherRecordClass +                       // class 0x7FFF
                       B({0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80}) + // class ref 0x80000000|0x7FFF
                       B({0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00});  // object 0x8000
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - tail.size(), bytes.end()), tail);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 2), B({0x00, 0x80})); // count 0x8000 fits a WORD

    LoadedArray loaded;
    Load(bytes, [&](CArchive& ar) { loaded.array.Serialize(ar); });
    ASSERT_EQ(loaded.array.GetSize(), array.GetSize());
    // The 0x7FFD records fill elements 0 to 0x7FFC, so other1 is at 0x7FFD, other2 at 0x7FFE and
    // the repeated other1 at 0x7FFF.
    EXPECT_NE(DYNAMIC_DOWNCAST(OtherRecord, loaded.array[0x7FFD]), nullptr);
    EXPECT_NE(loaded.array[0x7FFE], loaded.array[0x7FFD]);
    EXPECT_EQ(loaded.array[0x7FFF], loaded.array[0x7FFD]);
}

TEST(CArchiveObjects, MalformedReferencesFailTheWholeLoad) {
    // All 64 bytes promised by the length 0x40 are present, so this case does not overlap with the
    // name that is cut short.
    Bytes longName = B({0xFF, 0xFF, 0x00, 0x00, 0x40, 0x00}) + Ascii(std::string(64, 'X'));
    struct Case {
        const char* name;
        Bytes bytes;
        CArchiveException::Cause cause;
    };
    // Most inputs open with the element count as a WORD. After one complete record, number 1 is a
    // class and 2 an object, so 0x8002 and 0x0001 are in range but of the wrong kind. A class name
    // cut short counts as badClass, while object data cut short is endOfFile. The last case claims
    // 0x7FFFFFFF elements and supplies none: it must fail on the missing data, not on the size.
    const Case cases[] = {
        {"unknown class", B({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00}) + Ascii("Unknown"),
         CArchiveException::badClass},
        {"wrong schema", B({0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}) + Ascii("TestRecord"),
         CArchiveException::badSchema},
        {"64-byte class name", B({0x01, 0x00}) + longName, CArchiveException::badClass},
        {"class name cut short", B({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00}) + Ascii("Test"),
         CArchiveException::badClass},
        {"unassigned object index", B({0x01, 0x00, 0x05, 0x00}), CArchiveException::badIndex},
        {"unassigned class index", B({0x01, 0x00, 0x03, 0x80}), CArchiveException::badIndex},
        {"class reference naming an object",
         B({0x02, 0x00}) + kTestRecordClass + B({1, 0, 0, 0}) + B({0x02, 0x80}), CArchiveException::badIndex},
        {"object index naming a class",
         B({0x02, 0x00}) + kTestRecordClass + B({1, 0, 0, 0}) + B({0x01, 0x00}), CArchiveException::badIndex},
        {"big unassigned index", B({0x01, 0x00, 0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}),
         CArchiveException::badIndex},
        {"end of stream inside an object",
         B({0x02, 0x00}) + kTestRecordClass + B({1, 0, 0, 0}) + B({0x01, 0x80, 1}),
         CArchiveException::endOfFile},
        {"count larger than the elements", B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00}),
         CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObArray array;
        EXPECT_EQ(LoadFailure(c.bytes, [&](CArchive& ar) { array.Serialize(ar); }), c.cause);
        EXPECT_TRUE(array.IsEmpty()); // what was read before the fault is freed, never handed out
    }
}

TEST(CArchiveObjects, RequestedClassIsChecked) {
    // No count in front, because ReadObject is called directly and not through an array.
    const Bytes bytes = kTestRecordClass + B({1, 0, 0, 0});
    EXPECT_EQ(LoadFailure(bytes, [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(OtherRecord)); }),
              CArchiveException::badClass);
    Load(bytes, [](CArchive& ar) {
        std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(TestRecord)));
        EXPECT_NE(object, nullptr);
    });
}

TEST(CArchiveObjects, DynamicCreationMakesObjectsButNoArchiveReadsThem) {
    std::unique_ptr<CObject> made(RUNTIME_CLASS(MadeRecord)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(MadeRecord));
    EXPECT_EQ(RUNTIME_CLASS(MadeRecord)->m_wSchema, 0xFFFFu);
    // The schema in the stream is FFFF, equal to the class's own m_wSchema, and the load is still
    // refused: the value marks a class that cannot be serialized.
    const Bytes bytes = B({0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x00}) + Ascii("MadeRecord");
    EXPECT_EQ(LoadFailure(bytes, [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(MadeRecord)); }),
              CArchiveException::badSchema);
}

} // namespace
} // namespace tvx::test
