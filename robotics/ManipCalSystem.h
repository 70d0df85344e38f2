// The least-squares system of one calibration run: the calibration variables are the solver
// variables, the active poses' position (and weighted orientation) residuals the equations.
#pragma once

#include "platform/rudave/SystemWithHookeJeeves.h"

class ManipulatorCalibration;

class ManipCalSystem : public SystemWithHookeJeeves {
public:
    explicit ManipCalSystem(ManipulatorCalibration* calibration) : m_calibration(calibration) {}
    ~ManipCalSystem() override = default;

    // Writes the solver's variables into the model, evaluates every pose and writes the equations
    // in GetEquationCount's order.
    void EvaluateResiduals(double* residuals) override;

private:
    ManipulatorCalibration* m_calibration;
};
