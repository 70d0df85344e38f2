// Settings of the least-squares solvers: finite-difference steps, scale weights, iteration limits.
// Archive record (62 bytes): version byte 0, lengthStep, angularStep, flexibilityStep, cx, cy, cz
// (doubles), useToolOrientationWeighting (byte), maxIterations (32-bit int), convergenceTolerance.
#pragma once

class CArchive;

class OptimizationParameters {
public:
    // Multiplies the length step only (the inch-sized default becomes millimetres with 25.4).
    void Scale(double factor) { lengthStep *= factor; }
    void Serialize(CArchive& ar);

    double lengthStep = 0.001;
    double angularStep = 0.001;
    double flexibilityStep = 0.001;
    double cx = 1.0;
    double cy = 1.0;
    double cz = 1.0;
    bool useToolOrientationWeighting = false;
    int maxIterations = 100;
    double convergenceTolerance = 1e-10;
};
