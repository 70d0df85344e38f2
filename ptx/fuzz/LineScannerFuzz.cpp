// Differential: the fast line scanner against glibc's sscanf on one arbitrary line, with each of
// the three formats; counts and values must agree bit for bit.
#include "ptx/FastLineScanner.h"
#include "ptx/testing/SscanfLineScanner.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

template <class T> void Same(const T& a, const T& b) {
    if (std::memcmp(&a, &b, sizeof(T)) != 0) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const tvx::FastLineScanner& fast = tvx::FastLineScanner::Instance();
    const tvx::SscanfLineScanner reference;

    int i = -7, j = -7;
    Same(fast.ScanInt(line, i), reference.ScanInt(line, j));
    Same(i, j);

    double a[3] = {7, 7, 7}, b[3] = {7, 7, 7};
    Same(fast.ScanVector(line, a), reference.ScanVector(line, b));
    Same(a, b);

    tvx::PtxPointValues p{7, 7, 7, 7, -7, -7, -7}, q = p;
    Same(fast.ScanPoint(line, p), reference.ScanPoint(line, q));
    Same(p.x, q.x);
    Same(p.y, q.y);
    Same(p.z, q.z);
    Same(p.intensity, q.intensity);
    Same(p.red, q.red);
    Same(p.green, q.green);
    Same(p.blue, q.blue);
    return 0;
}
