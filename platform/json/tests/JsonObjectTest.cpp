/*
 * Compares the writer's output with literal texts, for both spacings, for exact numbers up to the
 * ends of the double range and for nested rows.
 */
#include "platform/json/JsonObject.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

TEST(JsonObjectTest, SpacedAndCompactObjects) {
    const double v[3] = {1, -2.5, 0};
    EXPECT_EQ(tvx::JsonObject().text("a", "x\"\n").integer("n", 7).boolean("b", true).vector("v", v).close(),
              "{\"a\": \"x\\\"\\u000a\", \"n\": 7, \"b\": true, \"v\": [1, -2.5, 0]}");
    // NaN becomes null and -0.0 loses its sign here, unlike in the exact form tested below.
    EXPECT_EQ(tvx::JsonObject(tvx::JsonObject::Spacing::Compact)
                  .signedInteger("i", -3)
                  .number("d", std::nan(""))
                  .number("z", -0.0)
                  .raw("r", "[1]")
                  .close(),
              "{\"i\":-3,\"d\":null,\"z\":0,\"r\":[1]}");
}

TEST(JsonObjectTest, ExactNumbersRoundTripWithPointOrExponent) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {-0.0, "-0.0"},
        {1, "1.0"},
        {5e-324, "5e-324"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "\"inf\""},
        {-std::numeric_limits<double>::infinity(), "\"-inf\""},
        {std::nan(""), "\"nan\""},
    };
    for (const auto& c : cases) {
        std::string out;
        tvx::AppendJsonExactNumber(out, c.value);
        EXPECT_EQ(out, c.text);
    }
}

TEST(JsonObject, MatrixRows) {
    // 1e300 shows the rounding of the 17-digit form, and infinity becomes null inside a row as
    // well.
    const double m[3][3] = {{1, 0.5, 0}, {-2, 1e300, 3}, {0, std::numeric_limits<double>::infinity(), 1}};
    EXPECT_EQ(tvx::JsonObject().rows("rotation", m).close(),
              R"({"rotation": [[1, 0.5, 0], [-2, 1.0000000000000001e+300, 3], [0, null, 1]]})");
}

} // namespace
