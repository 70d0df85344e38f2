// A 3D vector of doubles (mm or degrees, as the caller uses it); zero when default-constructed.
// Archive record: x, y, z as three doubles, no version.
#pragma once

class CArchive;
class CStringArray;

class Vector {
public:
    Vector() = default;
    Vector(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}

    Vector operator+(const Vector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector operator-(const Vector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector operator-() const { return {-x, -y, -z}; }
    Vector operator*(double f) const { return {x * f, y * f, z * f}; }
    Vector& operator+=(const Vector& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector& operator*=(double f) {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    // Cross product.
    Vector operator^(const Vector& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double Dot(const Vector& o) const { return x * o.x + y * o.y + z * o.z; }
    // Equal within 1e-9 in each coordinate.
    bool operator==(const Vector& o) const;
    bool operator!=(const Vector& o) const { return !(*this == o); }

    void Zero() { x = y = z = 0.0; }
    bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
    double Length() const;
    // Scales to unit length; a zero vector stays zero.
    void Normalize();
    void Scale(double factor) { *this *= factor; }
    Vector Cross(const Vector& o) const { return *this ^ o; }
    double Distance(const Vector& o) const { return (*this - o).Length(); }
    // The angle to the other vector in degrees, 0..180; 0 when either is zero.
    double AngleBetween(const Vector& o) const;

    // Appends x, y, z formatted with "%f". The flag is accepted for the callers and changes nothing.
    void GetAsStrings(CStringArray& out, bool withLabels = false) const;

    void Serialize(CArchive& ar);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
