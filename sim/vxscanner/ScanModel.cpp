/*
 * Makes a flat grid mesh of a chosen size and converts models to and from binary STL. Writer and
 * reader share one layout: an 80-byte header, a 4-byte triangle count, then 50 bytes per triangle,
 * with numbers stored lowest byte first. Triangles in a model refer to vertices by index, whereas
 * STL repeats the coordinates, so a grid that is written and read back keeps its triangles but no
 * longer shares vertices between them.
 */
#include "sim/vxscanner/ScanModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tvx::sim {
namespace {

// Shifting the bits out fixes the byte order whatever the host uses: 1.0f is 0x3F800000 and is
// written as 00 00 80 3F.
void putFloat(std::vector<unsigned char>& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
}

std::array<float, 3> vertexOf(const VXelementsApi::FloatArray& vertices, std::uint32_t index) {
    return {vertices.At(index, 0), vertices.At(index, 1), vertices.At(index, 2)};
}

} // namespace

// Lays n points in rows of 1000, with x as the column, y as the row and z at 3. Only full rows are
// joined: 2500 points make two rows and 1998 triangles, and the last 500 points belong to none. Up
// to 1999 points there is a single full row at most and no triangle.
std::shared_ptr<const ScanModel> GridModel(std::size_t n) {
    constexpr std::size_t kRow = 1000;
    std::vector<float> values;
    values.reserve(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        values.push_back(static_cast<float>(i % kRow));
        values.push_back(static_cast<float>(i / kRow));
        values.push_back(3.0f);
    }
    const std::size_t w = std::min(n, kRow);
    // With no points w is 0, and the test avoids dividing by it.
    const std::size_t rows = w != 0 ? n / w : 0;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    // Written as r + 1 < rows because rows - 1 would wrap around when rows is 0.
    for (std::size_t r = 0; r + 1 < rows; ++r) {
        for (std::size_t c = 0; c + 1 < w; ++c) {
            const auto a = static_cast<std::uint32_t>(r * w + c);
            const auto wide = static_cast<std::uint32_t>(w);
            // Splits a grid cell in two. For the first cell of a 1000-wide grid these are {0, 1,
            // 1000} and {1, 1001, 1000}, both wound the same way, so both normals point to +z.
            triangles.push_back({a, a + 1, a + wide});
            triangles.push_back({a + 1, a + wide + 1, a + wide});
        }
    }
    return std::make_shared<const ScanModel>(
        std::make_shared<const VXelementsApi::FloatArray>(n, 3, std::move(values)), std::move(triangles));
}

std::vector<unsigned char> BinaryStl(const ScanModel& model) {
    std::vector<unsigned char> out(80, 0);
    const char header[] = "vxsim binary STL";
    // Leaves out the terminating null; the rest of the 80 bytes stay zero.
    std::memcpy(out.data(), header, sizeof header - 1);
    const auto count = static_cast<std::uint32_t>(model.Triangles().size());
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(count >> (8 * i)));
    }
    const VXelementsApi::FloatArray& vertices = *model.GetVertex();
    for (const std::array<std::uint32_t, 3>& triangle : model.Triangles()) {
        const std::array<float, 3> a = vertexOf(vertices, triangle[0]);
        const std::array<float, 3> b = vertexOf(vertices, triangle[1]);
        const std::array<float, 3> c = vertexOf(vertices, triangle[2]);
        const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        double normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length =
            std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        for (double& value : normal) {
            // A triangle without area has no direction and gets the normal 0, 0, 0 instead of a
            // division by zero.
            putFloat(out, static_cast<float>(length > 0.0 ? value / length : 0.0));
        }
        for (const std::array<float, 3>* vertex : {&a, &b, &c}) {
            for (const float value : *vertex) {
                putFloat(out, value);
            }
        }
        // Two attribute bytes complete the record: 12 for the normal, 36 for the corners and 2
        // here make 50.
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

// Returns null and sets error when the size doesn't fit the layout; on success error is left as it
// was.
std::shared_ptr<const ScanModel> ReadBinaryStl(const std::vector<unsigned char>& bytes, std::string& error) {
    constexpr std::size_t kHead = 84;
    constexpr std::size_t kTriangle = 50;
    if (bytes.size() < kHead) {
        error = "binary STL: " + std::to_string(bytes.size()) + " bytes, shorter than the 84-byte head";
        return nullptr;
    }
    std::uint32_t count = 0;
    for (int i = 0; i < 4; ++i) {
        count |= static_cast<std::uint32_t>(bytes[80 + i]) << (8 * i);
    }
    const std::size_t rest = bytes.size() - kHead;
    // The size must match exactly: 134 bytes leave 50 after the head, so the count must be 1.
    // Checking before the loop keeps a false count from reading past the end. A bare head with
    // count 0 gives an empty model.
    if (count != rest / kTriangle || rest % kTriangle != 0) {
        error = "binary STL: the head counts " + std::to_string(count) + " triangles, the file holds " +
                std::to_string(rest) + " bytes after it";
        return nullptr;
    }
    std::vector<float> values;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    for (std::uint32_t t = 0; t < count; ++t) {
        const unsigned char* at = bytes.data() + kHead + t * kTriangle + 12; // after the normal
        for (int v = 0; v < 9; ++v) {
            std::uint32_t bits = 0;
            for (int i = 0; i < 4; ++i) {
                bits |= static_cast<std::uint32_t>(at[v * 4 + i]) << (8 * i);
            }
            float value = 0.0f;
            std::memcpy(&value, &bits, sizeof value);
            values.push_back(value);
        }
        // Each triangle gets three vertices of its own, 3, 4 and 5 for the second one; equal
        // corners aren't merged.
        triangles.push_back({3 * t, 3 * t + 1, 3 * t + 2});
    }
    const std::size_t rows = values.size() / 3;
    return std::make_shared<const ScanModel>(
        std::make_shared<const VXelementsApi::FloatArray>(rows, 3, std::move(values)), std::move(triangles));
}

} // namespace tvx::sim
