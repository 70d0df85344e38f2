// A scan mesh of the simulated scanner: vertices in millimetres (n rows by 3 columns) and triangles
// as vertex indices. Immutable once made, so that the API can hand it out as a snapshot.
#pragma once

#include "platform/vxelements/VXelements.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tvx::sim {

class ScanModel : public VXelementsApi::ITriangleModel {
public:
    ScanModel(std::shared_ptr<const VXelementsApi::FloatArray> vertices,
              std::vector<std::array<std::uint32_t, 3>> triangles)
        : m_vertices(std::move(vertices)), m_triangles(std::move(triangles)) {}

    std::shared_ptr<const VXelementsApi::FloatArray> GetVertex() const override { return m_vertices; }
    const std::vector<std::array<std::uint32_t, 3>>& Triangles() const { return m_triangles; }

private:
    std::shared_ptr<const VXelementsApi::FloatArray> m_vertices;
    std::vector<std::array<std::uint32_t, 3>> m_triangles;
};

// n vertices on a grid: vertex i = (i mod 1000, i div 1000, 3) mm. With W = min(n, 1000) vertices a
// row and R = n div W full rows, each cell of the full rows gives the triangles (a, a+1, a+W) and
// (a+1, a+W+1, a+W): 2(W-1)(R-1) in all.
std::shared_ptr<const ScanModel> GridModel(std::size_t n);

// The model's triangles as binary STL: an 80-byte header "vxsim binary STL", the u32 count (LE),
// then per triangle its unit normal and three vertices as float32 (mm) and a u16 0.
std::vector<unsigned char> BinaryStl(const ScanModel& model);

// A binary STL as a model: three vertices per triangle, as they stand. Strict on structure: the
// 84-byte head, then exactly the 50 bytes of each counted triangle. Null with the error otherwise.
std::shared_ptr<const ScanModel> ReadBinaryStl(const std::vector<unsigned char>& bytes, std::string& error);

} // namespace tvx::sim
