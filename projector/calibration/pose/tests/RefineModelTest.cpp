/*
 * Checks the residuals and derivatives of the refinement model in three ways: against numeric
 * differences, against values worked out by hand at the origin, and bit for bit against the
 * formulas written out. Parameters are set first and rows evaluated afterwards. Each point owns
 * two rows, THETA at the even index and PHI at the odd one after it.
 */
#include "projector/calibration/pose/RefineModel.h"

#include "geometry/math/CRotation3D.h"
#include "projector/calibration/pose/PoseMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace Quorix::Device::Projector {
namespace {

using Solvers::kParameters;

// Builds a model of its own for each call, so shifted parameters never reach the model under test.
// The null pointer asks for the value without derivatives.
double valueAt(const MeasuredPoint* points, const double* a, int row) {
    RefineModel model(points);
    model.SetParameters(a);
    return model.Evaluate(row, nullptr);
}

TEST(RefineModelTest, DerivativesMatchCentralDifferences) {
    // Points in front of and behind the projector, left and right, above and below, so that u, v and
    // w take both signs.
    const MeasuredPoint points[] = {
        {{100.0, 200.0, 0.0}, 1.5, -2.5},
        {{-900.0, 1500.0, 400.0}, -3.0, 7.0},
        {{2500.0, -800.0, 9000.0}, 20.0, 4.0},
        {{-1200.0, -2500.0, -7000.0}, -12.0, -30.0},
    };
    struct Parameters {
        double values[6];
    };
    // The last parameter is negative in the first case and positive in the second, which places
    // the projector on either side of the targets.
    const Parameters cases[] = {
        {{0.17, -0.09, 0.05, 0.33, 0.17, -1.0 / 3000.0}},
        {{-2.4, 1.1, -2.9, -0.8, 0.45, 1.0 / 2500.0}},
    };
    // Bit 0: some w below 0, bit 1: some w above 0.
    int signs = 0;
    for (const Parameters& c : cases) {
        double a[kParameters] = {};
        std::copy(c.values, c.values + 6, a);
        a[RefineModel::kPhiFactor] = 57.3;
        a[RefineModel::kThetaFactor] = 56.9;
        for (int row = 0; row < 8; ++row) {
            SCOPED_TRACE(row);
            RefineModel model(points);
            model.SetParameters(a);
            double derivatives[kParameters];
            const double value = model.Evaluate(row, derivatives);
            // Asking for derivatives must not alter the value, not even in its last bit.
            EXPECT_EQ(value, model.Evaluate(row, nullptr));
            for (int l = 0; l < kParameters; ++l) {
                // The step is a millionth of the parameter, with a floor so that small parameters
                // still move. Parameter 5 is tiny and multiplies coordinates in the thousands, so
                // it gets a hundredth of that: for 1/3000 the step is 1e-10.
                const double h = 1e-6 * std::max(std::fabs(a[l]), 1e-2) * (l == 5 ? 1e-2 : 1.0);
                double up[kParameters];
                double down[kParameters];
                std::copy(a, a + kParameters, up);
                std::copy(a, a + kParameters, down);
                up[l] += h;
                down[l] -= h;
                // Stepping both ways cancels the second-order error that a one-sided difference
                // would keep.
                const double numeric = (valueAt(points, up, row) - valueAt(points, down, row)) / (2.0 * h);
                // The limit is absolute for derivatives up to 1 and relative above, as those by
                // parameter 5 can be very large.
                EXPECT_NEAR(derivatives[l], numeric, 1e-6 * std::max(1.0, std::fabs(numeric))) << "a" << l;
            }
        }
        // Both signs of w = a5 (R2 . p) + 1 occur.
        const Geometry::CRotation3D r(a[0], a[1], a[2]);
        for (const MeasuredPoint& p : points) {
            const Geometry::CVector3D q = r * p.world;
            // In the first case the third point has q.z of about 8800, so w is about -1.9 and sets
            // bit 0; the first point, with w near 1, sets bit 1.
            signs |= a[5] * q.z + 1.0 < 0.0 ? 1 : 2;
        }
    }
    EXPECT_EQ(signs, 3);
}

TEST(RefineModelTest, RowsAlternateThetaAndPhi) {
    // At the origin the rotation drops out, so each row can be worked out by hand.
    const MeasuredPoint points[] = {{{0.0, 0.0, 0.0}, 2.0, -3.0}};
    double a[kParameters] = {};
    a[3] = -0.1;
    a[4] = 0.2;
    a[5] = -1.0 / 3000.0;
    a[RefineModel::kPhiFactor] = 10.0;
    a[RefineModel::kThetaFactor] = 20.0;
    RefineModel model(points);
    model.SetParameters(a);
    // At the origin u = a3, v = a4 and w = 1.
    EXPECT_DOUBLE_EQ(model.Evaluate(0, nullptr), 20.0 * std::atan(-0.2) + 3.0);
    // Row 1 is PHI: -u / w = 0.1, times the factor 10, less the reading 2. Row 0 subtracts a
    // reading of -3, hence the plus sign above.
    EXPECT_DOUBLE_EQ(model.Evaluate(1, nullptr), 10.0 * std::atan(0.1) - 2.0);
}

// The derivatives are bit for bit those of the formulas written out for one point, one row at a time.
TEST(RefineModelTest, DerivativesAreTheFormulasOfOnePointBitForBit) {
    const MeasuredPoint points[] = {{{100.0, 200.0, 0.0}, 1.5, -2.5},
                                    {{-900.0, 1500.0, 400.0}, -3.0, 7.0},
                                    {{2500.0, -800.0, 9000.0}, 20.0, 4.0},
                                    {{-1200.0, -2500.0, -7000.0}, -12.0, -30.0}};
    double a[kParameters] = {-2.4, 1.1, -2.9, -0.8, 0.45, 1.0 / 2500.0};
    a[RefineModel::kPhiFactor] = 57.3;
    a[RefineModel::kThetaFactor] = 56.9;
    // The order of operations in these formulas is part of the test. An algebraically equal
    // rewrite may round differently and fail the comparison of bits.
    const double s1 = std::sin(a[0]), c1 = std::cos(a[0]);
    const double s2 = std::sin(a[1]), c2 = std::cos(a[1]);
    const double s3 = std::sin(a[2]), c3 = std::cos(a[2]);
    // Rows of R and of dR / da0, dR / da1, dR / da2.
    const double r[3][3] = {{c2 * c1, c2 * s1, -s2},
                            {s3 * s2 * c1 - c3 * s1, s3 * s2 * s1 + c3 * c1, s3 * c2},
                            {c3 * s2 * c1 + s3 * s1, c3 * s2 * s1 - s3 * c1, c3 * c2}};
    // The first angle does not enter the third column of R, hence the zeros. Differentiating by
    // the third angle turns row 1 into row 2 and row 2 into minus row 1, so those entries are
    // reused.
    const double dr[3][3][3] = {
        {{-c2 * s1, c2 * c1, 0.0},
         {-s3 * s2 * s1 - c3 * c1, s3 * s2 * c1 - c3 * s1, 0.0},
         {-c3 * s2 * s1 + s3 * c1, c3 * s2 * c1 + s3 * s1, 0.0}},
        {{-s2 * c1, -s2 * s1, -c2},
         {s3 * c2 * c1, s3 * c2 * s1, -s3 * s2},
         {c3 * c2 * c1, c3 * c2 * s1, -c3 * s2}},
        {{0.0, 0.0, 0.0}, {r[2][0], r[2][1], r[2][2]}, {-r[1][0], -r[1][1], -r[1][2]}}};
    RefineModel model(points);
    model.SetParameters(a);
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        double derivatives[kParameters];
        model.Evaluate(row, derivatives);
        const Geometry::CVector3D& p = points[row / 2].world;
        const auto dot = [&p](const double* v) { return v[0] * p.x + v[1] * p.y + v[2] * p.z; };
        // THETA rows take v (R1, a4) and a12, PHI rows u (R0, a3) and a6.
        const bool phi = row % 2 == 1;
        const int axis = phi ? 0 : 1;
        const double factor = phi ? a[RefineModel::kPhiFactor] : a[RefineModel::kThetaFactor];
        const double zp = dot(r[2]);
        const double w = a[5] * zp + 1.0;
        const double n = a[5] * dot(r[axis]) + a[phi ? 3 : 4];
        // The common part of all derivatives of factor * atan2(-n, w): a change in w counts n
        // times this, a change in n counts -w times this.
        const double scale = factor / (n * n + w * w);
        // Starts at zero because a row does not depend on the other axis's offset and factor;
        // those two entries must come out as exactly 0.
        double expected[kParameters] = {};
        for (int j = 0; j < 3; ++j) {
            expected[j] = scale * (n * (a[5] * dot(dr[j][2])) - w * (a[5] * dot(dr[j][axis])));
        }
        expected[phi ? 3 : 4] = -scale * w;
        // Parameter 5 appears in both n and w, so both changes contribute.
        expected[5] = scale * (n * zp - w * dot(r[axis]));
        // The residual is linear in its factor, so this derivative is the folded angle itself.
        expected[phi ? RefineModel::kPhiFactor : RefineModel::kThetaFactor] = FoldedAngle(std::atan2(-n, w));
        for (int l = 0; l < kParameters; ++l) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(derivatives[l]), std::bit_cast<std::uint64_t>(expected[l]))
                << l;
        }
    }
}

} // namespace
} // namespace Quorix::Device::Projector
