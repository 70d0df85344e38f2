// A 2D point of doubles. Archive record: x, y as two doubles, no version.
#pragma once

class CArchive;

class Vector2D {
public:
    Vector2D() = default;
    Vector2D(double xValue, double yValue) : x(xValue), y(yValue) {}

    bool operator==(const Vector2D& o) const = default;
    void Serialize(CArchive& ar);

    double x = 0.0;
    double y = 0.0;
};
