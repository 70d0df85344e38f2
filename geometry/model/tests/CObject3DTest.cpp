// The entity list of a 3D object: order, removal, clearing and size.
#include "geometry/model/CObject3D.h"

#include "geometry/model/entity3d/CPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Geometry::Model {
namespace {

// The name is all that tells these lines apart, so everything else takes its default. The object
// owns the returned pointer, which must not be deleted or used once the entity is removed.
IEntity3D* addNamedLine(CObject3D& object, const char16_t* name) {
    return object.AddLine(nullptr, nullptr, name, nullptr, nullptr, nullptr, 0, 0);
}

// Reads through GetCount and GetEntity, so comparing the result checks count, order and index
// access together.
std::vector<std::u16string> names(const CObject3D& object) {
    std::vector<std::u16string> result;
    for (unsigned i = 0; i < object.GetCount(); ++i) {
        result.emplace_back(object.GetEntity(i)->GetName());
    }
    return result;
}

using Names = std::vector<std::u16string>;

TEST(CObject3D, NewObjectIsEmpty) {
    CObject3D object(u"part");
    EXPECT_EQ(std::u16string(object.GetName()), u"part");
    EXPECT_EQ(object.GetCount(), 0u);
    // An index equal to the count gives null, here already at 0.
    EXPECT_EQ(object.GetEntity(0), nullptr);
    // A null object name becomes empty, unlike an entity's, which becomes "Entity". The temporary
    // object lives until the end of the statement, long enough for its name to be copied.
    EXPECT_EQ(std::u16string(CObject3D(nullptr).GetName()), u"");
}

TEST(CObject3D, EntitiesKeepInsertionOrder) {
    CObject3D object(u"part");
    IEntity3D* a = addNamedLine(object, u"a");
    IEntity3D* b = addNamedLine(object, u"b");
    IEntity3D* c = addNamedLine(object, u"c");
    EXPECT_EQ(object.GetCount(), 3u);
    // Compares pointers: what AddLine returned is the stored entity itself, not a copy.
    EXPECT_EQ(object.GetEntity(0), a);
    EXPECT_EQ(object.GetEntity(1), b);
    EXPECT_EQ(object.GetEntity(2), c);
    EXPECT_EQ(object.GetEntity(3), nullptr);
}

TEST(CObject3D, RemoveEntity) {
    struct Case {
        const char* name;
        unsigned removed;
        Names left;
        Names afterAppend;
    };
    // The entity leaves from the front, the middle and the end. Appending "d" afterwards shows
    // that the end of the list is still right; after removing "c" it must follow "b".
    const Case cases[] = {
        {"first", 0, {u"b", u"c"}, {u"b", u"c", u"d"}},
        {"middle", 1, {u"a", u"c"}, {u"a", u"c", u"d"}},
        {"last", 2, {u"a", u"b"}, {u"a", u"b", u"d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObject3D object(u"part");
        for (const char16_t* name : {u"a", u"b", u"c"}) {
            addNamedLine(object, name);
        }
        // RemoveEntity takes the entity, not its index, so the index is first turned into a
        // pointer.
        EXPECT_EQ(object.RemoveEntity(object.GetEntity(c.removed)), TRUE);
        EXPECT_EQ(names(object), c.left);
        addNamedLine(object, u"d"); // appends after the remaining last entity
        EXPECT_EQ(names(object), c.afterAppend);
    }
}

TEST(CObject3D, RemovingTheOnlyEntityEmptiesTheObject) {
    CObject3D object(u"part");
    EXPECT_EQ(object.RemoveEntity(addNamedLine(object, u"a")), TRUE);
    EXPECT_EQ(object.GetCount(), 0u);
    // Adding to an object that has become empty again must work as on a new one.
    addNamedLine(object, u"b");
    EXPECT_EQ(names(object), Names{u"b"});
}

TEST(CObject3D, RemoveRefusesEntitiesItDoesNotHold) {
    CObject3D object(u"part");
    CObject3D other(u"other");
    addNamedLine(object, u"a");
    // A valid entity, but held by the other object; the refusal must leave both lists as they
    // were.
    IEntity3D* foreign = addNamedLine(other, u"x");
    EXPECT_EQ(object.RemoveEntity(nullptr), FALSE);
    EXPECT_EQ(object.RemoveEntity(foreign), FALSE);
    EXPECT_EQ(names(object), Names{u"a"});
    EXPECT_EQ(names(other), Names{u"x"});
}

TEST(CObject3D, ClearDestroysEverythingAndAddWorksAfterwards) {
    CObject3D object(u"part");
    for (const char16_t* name : {u"a", u"b", u"c"}) {
        addNamedLine(object, name);
    }
    object.Clear();
    EXPECT_EQ(object.GetCount(), 0u);
    EXPECT_EQ(object.GetEntity(0), nullptr);
    // Clear leaves the object usable: the next entity becomes the first.
    addNamedLine(object, u"d");
    EXPECT_EQ(names(object), Names{u"d"});
}

TEST(CObject3D, AddEntityTakesOwnership) {
    CObject3D object(u"part");
    // Null is not stored; it is handed back and the count stays 0.
    EXPECT_EQ(object.AddEntity(nullptr), nullptr);
    EXPECT_EQ(object.GetCount(), 0u);
    const double position[3] = {1, 2, 3};
    // Made with new because the object will destroy it; deleting it here as well would free it
    // twice.
    auto* point = new Entity3D::CPoint(EntityCommon{}, position);
    EXPECT_EQ(object.AddEntity(point), static_cast<IEntity3D*>(point));
    EXPECT_EQ(object.GetEntity(0), static_cast<IEntity3D*>(point));
    // LeakSanitizer checks that the object destroys it.
}

TEST(CObject3D, ReleaseDestroysTheObjectAndItsEntities) {
    IObject3D* object = new CObject3D(u"part");
    object->AddCircle(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1, 0);
    // Release ends the object's life, so there is no delete and the pointer must not be used
    // afterwards.
    object->Release(); // LeakSanitizer checks that nothing is left
}

TEST(CObject3D, HundredThousandEntitiesFillAndWalkByIndex) {
    // Appending and GetEntity take constant time, so this stays fast; a list walked from the
    // head for each call would take about 5e9 steps.
    constexpr unsigned kCount = 100000;
    CObject3D object(u"big");
    for (unsigned i = 0; i < kCount; ++i) {
        // The x coordinate carries the index, so each entity can be recognised in the walk below.
        const double position[3] = {static_cast<double>(i), 0, 0};
        object.AddPoint(nullptr, nullptr, nullptr, position, nullptr, 0, 0);
    }
    // Stops the test on a wrong count, since GetEntity would give null beyond the end and the loop
    // uses its result unchecked.
    ASSERT_EQ(object.GetCount(), kCount);
    for (unsigned i = 0; i < kCount; ++i) {
        double position[3] = {};
        dynamic_cast<Entity3D::IPoint*>(object.GetEntity(i))->Get(position);
        ASSERT_EQ(position[0], static_cast<double>(i));
    }
    // Removing from the front keeps the rest in order.
    for (unsigned i = 0; i < 10; ++i) {
        // Always index 0, because the rest move up after each removal. Ten rounds take out x = 0
        // to 9 and leave x = 10 in front.
        ASSERT_EQ(object.RemoveEntity(object.GetEntity(0)), TRUE);
    }
    double position[3] = {};
    dynamic_cast<Entity3D::IPoint*>(object.GetEntity(0))->Get(position);
    EXPECT_EQ(position[0], 10.0);
    EXPECT_EQ(object.GetCount(), kCount - 10);
}

} // namespace
} // namespace Geometry::Model
