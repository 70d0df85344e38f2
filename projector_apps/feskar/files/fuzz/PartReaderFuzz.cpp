// Any bytes as a part file. A part that reads must write and read back to the same plies: names,
// point numbers and names, and positions as the file prints them.
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/LptXmlText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The file holds six decimals, so an exact comparison would fail on 0.12345678, which comes back
// as 0.123457.
std::string Fixed(const Vector& v) {
    return feskar::FixedText(v.x) + feskar::FixedText(v.y) + feskar::FixedText(v.z);
}

// Sizes are compared first so that one index serves both sides in the loops. Child plies are
// compared recursively; normals are not compared.
bool SamePly(const LPTPly& a, const LPTPly& b) {
    if (a.m_name != b.m_name || a.m_points.GetSize() != b.m_points.GetSize() ||
        a.m_plies.GetSize() != b.m_plies.GetSize()) {
        return false;
    }
    for (std::size_t i = 0; i < a.m_points.GetSize(); ++i) {
        const LPTProjPoint& p = *a.m_points[i];
        const LPTProjPoint& q = *b.m_points[i];
        if (p.m_number != q.m_number || p.name != q.name || Fixed(p.position) != Fixed(q.position)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.m_plies.GetSize(); ++i) {
        if (!SamePly(*a.m_plies[i], *b.m_plies[i])) {
            return false;
        }
    }
    return true;
}

// The process id keeps fuzzers running side by side from overwriting each other's file.
std::string ScratchFile() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return (folder / ("tvx-part-fuzz-" + std::to_string(::getpid()) + ".xml")).string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LPTPart part;
    // Refused input is a normal outcome, not a finding.
    if (!part.ReadBytes(std::string_view(reinterpret_cast<const char*>(data), size))) {
        return 0;
    }
    // Static, so the name is built once and each input reuses the same file.
    static const std::string path = ScratchFile();
    if (!part.WriteFile(path.c_str())) {
        std::abort();
    }
    // The first part already has the shape the reader gives, so a second reading should not move
    // any ply.
    LPTPart again;
    // The loop below indexes both arrays with part's count, so the counts must agree first.
    if (!again.ReadFile(path.c_str()) || again.m_plies.GetSize() != part.m_plies.GetSize()) {
        std::abort();
    }
    for (std::size_t i = 0; i < part.m_plies.GetSize(); ++i) {
        if (!SamePly(*part.m_plies[i], *again.m_plies[i])) {
            std::abort();
        }
    }
    return 0;
}
