// The peer of the refinement: Eigen's Levenberg-Marquardt (unsupported module, analytic Jacobian)
// on the same 2N residuals and the six pose parameters a0 .. a5, the scaling factors fixed.
#pragma once

#include "projector/calibration/pose/PoseFit.h"
#include "projector/calibration/pose/RefineModel.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include <vector>

namespace Quorix::Device::Projector {

// Solves the same least-squares problem with an independent minimiser, so that a fit can be
// compared with the minimum it should reach. The model receives a bare pointer to the points, so
// the vector must outlive the peer and must not be resized.
class EigenRefinePeer {
public:
    struct Result {
        Geometry::CRotation3D rotation;
        Geometry::CVector3D translation;
        // The sum of the squared residuals at the final pose, not a mean.
        double chiSquare;
    };

    EigenRefinePeer(const std::vector<MeasuredPoint>& points, double scalePhi, double scaleTheta)
        : m_functor(points, scalePhi, scaleTheta) {}

    // From the pose of start; zeroTolerances runs to the end of machine precision, else Eigen's
    // default tolerances.
    Result Solve(const PoseFit& start, bool zeroTolerances) {
        Eigen::VectorXd x(6);
        const Geometry::CVector3D angles = start.rotation.angles();
        const Geometry::CVector3D& t = start.translation;
        // The offsets are divided by the distance, so t.z must not be 0. A translation of (-1000,
        // -500, -3000) becomes 1/3, 1/6 and -1/3000.
        x << angles.x, angles.y, angles.z, t.x / t.z, t.y / t.z, 1.0 / t.z;
        Eigen::LevenbergMarquardt<Functor> lm(m_functor);
        if (zeroTolerances) {
            lm.setXtol(0.0);
            lm.setFtol(0.0);
            lm.setGtol(0.0);
        }
        // Works on x in place; the returned status is not consulted, so the result is whatever x
        // holds at the end.
        lm.minimize(x);
        Eigen::VectorXd f(m_functor.values());
        m_functor(x, f);
        // Undoes the starting substitution: x(5) = -1/3000 gives z = -3000, and x(3) = 1/3 then
        // gives -1000.
        const double z = 1.0 / x(5);
        return {Geometry::CRotation3D(x(0), x(1), x(2)), Geometry::CVector3D(x(3) * z, x(4) * z, z),
                f.squaredNorm()};
    }

private:
    struct Functor : Eigen::DenseFunctor<double> {
        Functor(const std::vector<MeasuredPoint>& points, double scalePhi, double scaleTheta)
            : Eigen::DenseFunctor<double>(6, static_cast<int>(2 * points.size())), model(points.data()) {
            // The scales are radians per unit of reading, the model wants the inverse: one degree
            // per unit becomes about 57.3.
            a[RefineModel::kPhiFactor] = 1.0 / scalePhi;
            a[RefineModel::kThetaFactor] = 1.0 / scaleTheta;
        }
        // Overwrites the six pose parameters only, so the two factors keep the constructor's
        // values. Values and Jacobian both load first, since either may be asked for at a new x.
        void load(const InputType& x) {
            for (int l = 0; l < 6; ++l) {
                a[l] = x(l);
            }
            model.SetParameters(a);
        }
        int operator()(const InputType& x, ValueType& f) {
            load(x);
            for (int row = 0; row < values(); ++row) {
                f(row) = model.Evaluate(row, nullptr);
            }
            return 0;
        }
        int df(const InputType& x, JacobianType& jacobian) {
            load(x);
            // Sized for all parameters because the model also writes the derivatives by the two
            // factors. Copying only six columns is what keeps the factors fixed.
            double derivatives[Solvers::kParameters];
            for (int row = 0; row < values(); ++row) {
                model.Evaluate(row, derivatives);
                for (int l = 0; l < 6; ++l) {
                    jacobian(row, l) = derivatives[l];
                }
            }
            return 0;
        }
        RefineModel model;
        double a[Solvers::kParameters] = {};
    };

    Functor m_functor;
};

} // namespace Quorix::Device::Projector
