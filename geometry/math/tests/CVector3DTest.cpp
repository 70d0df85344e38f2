/*
 * Pins down the component access, arithmetic and comparison of CVector3D, including its results
 * for zero divisors and NaN. Most checks compare doubles exactly, which works because their inputs
 * were chosen to give results without rounding. The heap vector is used through IVector3D and ends
 * with Release, while the others are plain values.
 */
#include "geometry/math/CVector3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Geometry {
namespace {

TEST(CVector3D, DefaultIsZero) {
    const CVector3D v;
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(v.y, 0.0);
    EXPECT_EQ(v.z, 0.0);
}

TEST(CVector3D, InterfaceReadsAndWritesComponents) {
    IVector3D* v = new CVector3D(3.0, 4.0, 12.0);
    // 9 + 16 + 144 = 169 and 1 + 4 + 4 = 9 are perfect squares, so both lengths can be compared
    // exactly.
    EXPECT_EQ(v->Length(), 13.0);
    EXPECT_EQ(v->GetX(), 3.0);
    EXPECT_EQ(v->GetY(), 4.0);
    EXPECT_EQ(v->GetZ(), 12.0);
    v->SetX(-1.0);
    v->SetY(-2.0);
    v->SetZ(2.0);
    EXPECT_EQ(v->GetX(), -1.0);
    EXPECT_EQ(v->GetY(), -2.0);
    EXPECT_EQ(v->GetZ(), 2.0);
    EXPECT_EQ(v->Length(), 3.0);
    v->Release(); // LeakSanitizer checks that this destroys it
}

TEST(CVector3D, Arithmetic) {
    const CVector3D a(1.0, -2.0, 4.0);
    const CVector3D b(0.5, 0.25, -8.0);
    struct Case {
        const char* name;
        CVector3D result;
        CVector3D expected;
    };
    // All operands and results are short binary fractions, and 1/4 is exact too, so dividing
    // through the reciprocal adds no rounding here.
    const Case cases[] = {
        {"sum", a + b, {1.5, -1.75, -4.0}},
        {"negation", -a, {-1.0, 2.0, -4.0}},
        {"scaling", a * -3.0, {-3.0, 6.0, -12.0}},
        {"division", a / 4.0, {0.25, -0.5, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.x, c.expected.x);
        EXPECT_EQ(c.result.y, c.expected.y);
        EXPECT_EQ(c.result.z, c.expected.z);
    }
    CVector3D inPlace(2.0, 4.0, 8.0);
    inPlace /= 2.0;
    EXPECT_EQ(inPlace.x, 1.0);
    EXPECT_EQ(inPlace.y, 2.0);
    EXPECT_EQ(inPlace.z, 4.0);
}

TEST(CVector3D, DivisionMultipliesByTheReciprocal) {
    // 1/3 is computed once: 5 * (1/3) differs from 5 / 3 in the last bit.
    const CVector3D v = CVector3D(5.0, 0.0, 0.0) / 3.0;
    EXPECT_EQ(v.x, 5.0 * (1.0 / 3.0));
    EXPECT_NE(v.x, 5.0 / 3.0);
}

TEST(CVector3D, DivisionByZeroIsNotTested) {
    const CVector3D v = CVector3D(1.0, -1.0, 0.0) / 0.0;
    EXPECT_EQ(v.x, std::numeric_limits<double>::infinity());
    EXPECT_EQ(v.y, -std::numeric_limits<double>::infinity());
    // The reciprocal of zero is infinity, and 0 * infinity is NaN, while the nonzero components
    // become infinities with their own sign.
    EXPECT_TRUE(std::isnan(v.z));
}

TEST(CVector3D, EqualityWithinOneNanometreOfAMillimetre) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        CVector3D a;
        CVector3D b;
        bool equal;
    };
    // The limit itself is excluded: a difference of exactly 1e-9 counts as unequal. NaN fails
    // every ordered comparison, so such a vector is not even equal to itself.
    const Case cases[] = {
        {"identical", {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}, true},
        {"a tenth of 1e-9 apart", {1.0, 2.0, 3.0}, {1.0, 2.0 + 1e-10, 3.0}, true},
        {"ten times 1e-9 apart", {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0 + 1e-8}, false},
        {"exactly 1e-9 apart", {0.0, 0.0, 0.0}, {1e-9, 0.0, 0.0}, false},
        {"not a number", {nan, 0.0, 0.0}, {nan, 0.0, 0.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Checked apart from == so that the two operators stay opposites, also for NaN.
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

} // namespace
} // namespace Geometry
