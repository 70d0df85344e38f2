/*
 * Checks the arithmetic that turns scanner values into host values: millimetres to inches, the
 * host's unit code, and the probe's coordinate frame. Conversions are compared for exact equality,
 * frame axes within 1e-12. The frame tests also fix which x axis is used when the position gives
 * none, and that a refused input leaves the output untouched.
 */
#include "scanner/instrument/LuskoUnits.h"
#include "scanner/instrument/ProbeFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using namespace tvx::lusko;

// The three conversions differ in the last bit and stay apart.
TEST(LuskoUnits, ThreeConversionsKeptApart) {
    // Multiplying by the rounded factor gives exactly 10 for 254 but just under 1 for 25.4, so
    // swapping it for a division by 25.4 would fail here.
    EXPECT_EQ(254.0 * kInchesPerMm, 10.0);
    EXPECT_EQ(25.4 * kInchesPerMm, 0.9999999999999999);
    EXPECT_EQ(VertexToInches(3.0f), 0.11811023622047245);
    EXPECT_EQ(3.0 * kInchesPerMm, 0.11811023622047244);
    // The offset is half the value passed in: 6 mm gives 3 mm, the same inches as
    // VertexToInches(3.0f).
    EXPECT_EQ(ProbeOffsetInches(6.0f), 0.11811023622047245);
}

TEST(LuskoUnits, HostUnitCodesOfTheLengthUnitText) {
    struct Case {
        std::optional<CString> text;
        int code;
    };
    // Texts 0 to 4 map to 2, 1, 0, 4 and 3. A leading blank or plus is accepted and "3.5" counts
    // as 3. Text without a number, a number outside 0 to 4, or no text at all gives 2, the same as
    // "0".
    const Case cases[] = {
        {CString("0"), 2},   {CString("1"), 1},  {CString("2"), 0},  {CString("3"), 4},
        {CString("4"), 3},   {CString(" 3"), 4}, {CString("+4"), 3}, {CString("3.5"), 4},
        {CString("abc"), 2}, {CString("-1"), 2}, {CString("5"), 2},  {CString("99999999999"), 2},
        {CString(""), 2},    {CString("-0"), 2}, {std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text->str() : "none");
        EXPECT_EQ(HostUnitCode(c.text), c.code);
    }
}

// The axes are the columns of M. Unit lengths and zero dot products alone would also accept a
// mirrored frame; x cross y equal to z rules that out.
bool orthonormal(const Transform& t) {
    const Vector x(t.M[0][0], t.M[1][0], t.M[2][0]);
    const Vector y(t.M[0][1], t.M[1][1], t.M[2][1]);
    const Vector z(t.M[0][2], t.M[1][2], t.M[2][2]);
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-12; };
    return near(x.Length(), 1) && near(y.Length(), 1) && near(z.Length(), 1) && near(x.Dot(y), 0) &&
           near(y.Dot(z), 0) && near(x.Dot(z), 0) && (x.Cross(y) - z).Length() < 1e-12;
}

Vector column(const Transform& t, int c) {
    return {t.M[0][c], t.M[1][c], t.M[2][c]};
}

TEST(ProbeFrame, AxesAreUnitAndRightHanded) {
    struct Case {
        const char* name;
        Vector position, direction, x;
    };
    // The x axis is the part of the position at right angles to the direction, made unit length:
    // (100, 100, 50) against z leaves (100, 100, 0), hence sqrt(0.5) twice. When nothing is left,
    // world x is used, or world y if the direction itself runs along world x.
    const Case cases[] = {
        {"position along x, probing along z", {254, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {"oblique position, unnormalised direction",
         {100, 100, 50},
         {0, 0, 5},
         {std::sqrt(0.5), std::sqrt(0.5), 0}},
        {"position along the direction: world x", {0, 0, 30}, {0, 0, 2}, {1, 0, 0}},
        {"zero position: world x", {0, 0, 0}, {0, 0, -1}, {1, 0, 0}},
        {"along world x: world y", {40, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform frame;
        ASSERT_TRUE(ProbeFrame(c.position, c.direction, kInchesPerMm, frame));
        EXPECT_TRUE(orthonormal(frame));
        Vector z = c.direction;
        z.Normalize();
        EXPECT_LT((column(frame, 2) - z).Length(), 1e-12);
        EXPECT_LT((column(frame, 0) - c.x).Length(), 1e-12);
        Vector translation = c.position;
        translation.Scale(kInchesPerMm);
        EXPECT_EQ(frame.GetTranslation().x, translation.x);
    }
    Transform identity;
    ASSERT_TRUE(ProbeFrame({254, 0, 0}, {0, 0, 1}, kInchesPerMm, identity));
    EXPECT_EQ(column(identity, 0).x, 1.0);
    EXPECT_EQ(column(identity, 1).y, 1.0);
    EXPECT_EQ(identity.GetTranslation().x, 10.0);
}

TEST(ProbeFrame, NoFrameForAZeroOrNonFiniteDirectionOrPosition) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Vector positions[] = {{1, 0, 0}, {1, 0, 0}, {nan, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    // Directions pair with positions by index, so both arrays must keep the same length. In the
    // 1e308 pair each component is finite, but its square overflows.
    const Vector directions[] = {{0, 0, 0}, {0, inf, 0}, {0, 0, 1}, {1e308, 1e308, 0}, {0, nan, 1}};
    for (std::size_t i = 0; i < std::size(positions); ++i) {
        SCOPED_TRACE(i);
        // The translation 7, 8, 9 serves as a marker: a refused call must not have written to the
        // frame.
        Transform frame(0, 0, 0, 7, 8, 9);
        EXPECT_FALSE(ProbeFrame(positions[i], directions[i], kInchesPerMm, frame));
        EXPECT_EQ(frame.GetTranslation(), Vector(7, 8, 9));
    }
}

} // namespace
