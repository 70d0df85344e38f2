// The value types of the scanner API: points, float arrays, modes and file formats. Lengths are
// millimetres.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace VXelementsApi {

struct Point3dFloat {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};

// A two-dimensional float array (rows by columns, row after row); the API's vertex lists and
// probing arrays have three columns, x, y and z.
class FloatArray {
public:
    FloatArray() = default;
    FloatArray(std::size_t rows, std::size_t columns, std::vector<float> values)
        : m_rows(rows), m_columns(columns), m_values(std::move(values)) {}

    std::size_t Rows() const { return m_rows; }
    std::size_t Columns() const { return m_columns; }
    // Row r, column c; both within the array.
    float At(std::size_t r, std::size_t c) const { return m_values[r * m_columns + c]; }
    const std::vector<float>& Values() const { return m_values; }
    // Rows by columns matches the values held.
    bool IsWellFormed() const {
        return m_columns != 0 ? m_values.size() / m_columns == m_rows && m_values.size() % m_columns == 0
                              : m_rows == 0 && m_values.empty();
    }

private:
    std::size_t m_rows = 0;
    std::size_t m_columns = 0;
    std::vector<float> m_values;
};

enum class MeasureMode : int { Single = 0, Multiple = 1 };

// The tracker's referencing mode; values other than these four may come.
enum class ReferencingMode : int { Sensor = 0, Static = 1, Dynamic = 2, Automatic = 3 };

// The formats of SaveTriangleModel; 0 writes binary STL.
enum class FileFormat : int { Stl = 0, Obj = 1 };

} // namespace VXelementsApi
